/*
 * Turns the modem's byte stream into reply codes and shows them on the modem message lines.
 * ModemReplyReader::expect records the command just sent, so its echo is dropped. take() is then
 * fed one byte at a time until it answers a code. show_modem_reply prints a code as either the
 * modem's own line or the program's text. report_line_errors lists the serial line's error bits.
 */
#include "source/sknet/modem_reply.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "library/network/serial_port.h"
#include "source/sknet/two_player.h"

namespace vyr {

// Codes up to REPLY_LAST_MODEM are the modem's own replies, matched against its lines; the entries
// after them are the program's texts for its own failures.
const char* const modem_reply_texts[REPLY_CODES] = {
    "OK", "CONNECT", "RING", "NO CARRIER", "ERROR", "CONNECT 1200", "NO DIALTONE", "BUSY", "NO ANSWER", " ",
    "Data link lost - Resetting modem", "No modem connection - Aborting", "Checksum Error!", "Unexpected reply", " ",
    "Transmission error!", "Unknown error!", "Timeout error!", "Esc pressed, aborted", "No reply"};

void ModemReplyReader::expect(const char* command) {
    // The command is truncated to fit command_; an empty command turns echo removal off.
    std::snprintf(command_, sizeof command_, "%s", command);
    restart();
}

int ModemReplyReader::take(uint8_t byte) {
    // A full buffer with no reply in it is given up as unexpected, and reading starts again.
    if (length_ == MODEM_REPLY_SIZE) {
        restart();
        line_[0] = '\0';
        return REPLY_UNEXPECTED;
    }
    buffer_[length_++] = static_cast<char>(byte);
    buffer_[length_] = '\0';
    // Only the first carriage return of a buffer is looked at. It ends a numeric reply such as
    // "0\r" or the command's echo; a verbal reply arrives framed "\r\nOK\r\n" and is finished
    // below.
    if (byte == '\r' && !std::memchr(buffer_, '\r', static_cast<size_t>(length_ - 1))) {
        const int digits = length_ - 1;
        if ((digits == 1 || digits == 2) && buffer_[0] >= '0' && buffer_[0] <= '9' &&
            (digits == 1 || (buffer_[1] >= '0' && buffer_[1] <= '9'))) {
            // Decimal, as modems send them: anything past the modem's own codes is unexpected.
            const int code = digits == 1 ? buffer_[0] - '0' : (buffer_[0] - '0') * 10 + buffer_[1] - '0';
            restart();
            line_[0] = '\0';
            return code <= REPLY_LAST_MODEM ? code : REPLY_UNEXPECTED;
        }
        // The echo of the expected command is dropped, so its line is never read as a reply.
        if (command_[0] && std::strncmp(buffer_, command_, std::strlen(command_)) == 0) restart();
        return REPLY_NONE_YET;
    }
    // A verbal reply is complete at its second line feed. The text between the leading CR/LF and
    // the next CR or LF becomes line_, and the lowest code whose text starts that line wins.
    if (byte != '\n' || std::count(buffer_, buffer_ + length_, '\n') < 2) return REPLY_NONE_YET;
    const char* start = buffer_ + std::strspn(buffer_, "\r\n");
    std::snprintf(line_, sizeof line_, "%.*s", static_cast<int>(std::strcspn(start, "\r\n")), start);
    restart();
    for (int code = 0; code <= REPLY_LAST_MODEM; ++code)
        if (std::strncmp(line_, modem_reply_texts[code], std::strlen(modem_reply_texts[code])) == 0) return code;
    return REPLY_UNEXPECTED;
}

void show_modem_reply(int code, const char* line, bool checking) {
    if (code == REPLY_NONE_YET) return;
    // A code past the table's end shows the text at 15.
    if (code > REPLY_LAST_MODEM)
        add_modem_message(modem_reply_texts[code < REPLY_CODES ? code : 15]);
    else
        add_modem_message(line && *line ? line : modem_reply_texts[code]);
    // A reply checked after a checksum exchange adds the checksum message when it is not OK.
    if (checking && code != REPLY_OK) add_modem_message("Checksum Error!");
}

void report_line_errors() {
    static const char* const texts[6] = {"UART Overrun Error!", "UART Parity Error!", "UART Framing Error!",
                                         "UART Break Command!", "Transmit Buffer Overflow!", "Receive Buffer Overflow!"};
    const int errors = read_line_errors();
    add_modem_message(" ");
    // Bit 1 of the error word selects the first text and bit 6 the last, each on its own line
    // after a blank one.
    for (int bit = 0; bit < 6; ++bit)
        if (errors & (2 << bit)) add_modem_message(texts[bit]);
}

}  // namespace vyr
