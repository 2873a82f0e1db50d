/*
 * Both public functions share one pass over the text's UTF-16 units and differ only in whether
 * line feeds and tabs pass through.
 */
#include "log/outside_text.h"

namespace outside_text {

namespace {

bool is_control(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

QString escape(const QString& text, bool keep_lines) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // A carriage return is escaped even when lines are kept, so CR LF comes out as a visible
        // \r before the real line break.
        if (!is_control(c) || (keep_lines && (c == '\n' || c == '\t'))) {
            out += ch;
            continue;
        }
        switch (c) {
            case '\n': out += QStringLiteral("\\n"); break;
            case '\r': out += QStringLiteral("\\r"); break;
            case '\t': out += QStringLiteral("\\t"); break;
            default:
                out += c < 0x100 ? QStringLiteral("\\x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'))
                                 : QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        }
    }
    return out;
}

}  // namespace

QString escaped(const QString& text) { return escape(text, false); }
QString escaped_lines(const QString& text) { return escape(text, true); }

}  // namespace outside_text
