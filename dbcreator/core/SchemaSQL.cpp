/*
 * Rewrites the name in a CREATE TABLE or CREATE INDEX statement and keeps every other character of
 * the text. TSQLScanner cuts the text into tokens, and each token records where it starts and
 * ends. The helpers below read the keywords in order and throw ESQLiteError through unexpected at
 * the first token that does not fit. The new, already quoted name is then spliced over the span
 * the old name covered. TTableName splits "schema.name" texts and quotes them for those
 * replacements.
 */
#include "SchemaSQL.h"

#include "SQLiteError.h"

namespace zvo {

namespace {

// A token is the half-open span [Start, End) of the text, with its characters. Every real token
// takes at least one character, so an empty Text can only mean the end of input.
struct TToken {
    qsizetype Start = 0;
    qsizetype End = 0;
    QString Text;

    // The test ignores case. A quoted token keeps its quotes in Text, so a quoted TABLE never
    // matches the keyword TABLE.
    bool Is(const char *word) const { return Text.compare(word, Qt::CaseInsensitive) == 0; }
    bool AtEnd() const { return Text.isEmpty(); }
};

// Splits SQL into words, quoted identifiers or strings, and single characters, skipping
// blanks and comments.
class TSQLScanner {
public:
    // The scanner holds a reference to sql, so the string must live as long as the scanner does.
    // The Rename functions scan their own parameter within the call.
    explicit TSQLScanner(const QString &sql) : FSql(sql) {}

    // Returns the next token and moves past it. At the end of the text it returns an empty token
    // whose Start and End are both the text's length, and it keeps doing so on every later call.
    TToken Next()
    {
        SkipBlanksAndComments();
        TToken t;
        t.Start = FPos;
        if (FPos < FSql.size())
            ScanToken();
        t.End = FPos;
        t.Text = FSql.mid(t.Start, t.End - t.Start);
        return t;
    }

    // Calls Next and then puts the position back, so the following Next returns the same token.
    TToken Peek()
    {
        const qsizetype pos = FPos;
        const TToken t = Next();
        FPos = pos;
        return t;
    }

private:
    // Any character from 0x80 up counts as part of a word, so a name in non-ASCII letters scans as
    // one token.
    static bool IsWordChar(QChar c)
    {
        return c.isLetterOrNumber() || c == '_' || c == '$' || c.unicode() >= 0x80;
    }

    void SkipBlanksAndComments()
    {
        for (;;) {
            while (FPos < FSql.size() && FSql.at(FPos).isSpace())
                ++FPos;
            if (FSql.mid(FPos, 2) == "--") {
                const qsizetype eol = FSql.indexOf('\n', FPos);
                FPos = eol < 0 ? FSql.size() : eol + 1;
            } else if (FSql.mid(FPos, 2) == "/*") {
                const qsizetype end = FSql.indexOf("*/", FPos + 2);
                FPos = end < 0 ? FSql.size() : end + 2;
            } else {
                return;
            }
        }
    }

    // Only called while FPos is inside the text. A run of word characters is one token, and any
    // other character, such as "." or "(", is a token by itself.
    void ScanToken()
    {
        const QChar c = FSql.at(FPos);
        if (c == '"' || c == '\'' || c == '`' || c == '[')
            ScanQuoted(c == '[' ? QChar(']') : c);
        else if (IsWordChar(c))
            while (FPos < FSql.size() && IsWordChar(FSql.at(FPos)))
                ++FPos;
        else
            ++FPos;
    }

    // A doubled closing quote stands for itself; "]" cannot be doubled.
    void ScanQuoted(QChar close)
    {
        // Steps over the opening quote. Tracing 'it''s': the loop reads "it", takes the doubled
        // quote as one character, reads "s", and returns after the last quote. A quote that is
        // never closed runs to the end of the text.
        ++FPos;
        while (FPos < FSql.size()) {
            if (FSql.at(FPos++) != close)
                continue;
            if (close == ']' || FPos >= FSql.size() || FSql.at(FPos) != close)
                return;
            ++FPos;
        }
    }

    const QString &FSql;
    qsizetype FPos = 0;
};

// The whole statement goes into the message.
[[noreturn]] void unexpected(const QString &sql)
{
    throw ESQLiteError("Cannot copy the table structure, unexpected statement: " + sql);
}

// Punctuation such as "(" or "." is rejected, and so is the end of input.
bool isName(const TToken &t)
{
    if (t.AtEnd())
        return false;
    const QChar c = t.Text.at(0);
    return c == '"' || c == '`' || c == '[' || c == '\'' || c == '_' || c.isLetterOrNumber()
           || c.unicode() >= 0x80;
}

// The first token after an optional "IF NOT EXISTS".
TToken skipIfNotExists(TSQLScanner &s)
{
    // Only IF is checked; the two tokens after it are skipped whatever they are.
    TToken t = s.Next();
    if (t.Is("IF")) {
        s.Next(); // NOT
        s.Next(); // EXISTS
        t = s.Next();
    }
    return t;
}

// The span of a name, taking a "schema." in front of it along.
TToken qualifiedName(TSQLScanner &s, TToken first, const QString &sql)
{
    // The returned span runs from the first part to the end of the name. For "aux . t" it covers
    // "aux", the dot, the blanks and "t", so the replacement overwrites all of them.
    if (!isName(first))
        unexpected(sql);
    if (s.Peek().Text == ".") {
        s.Next();
        const TToken name = s.Next();
        if (!isName(name))
            unexpected(sql);
        first.End = name.End;
    }
    return first;
}

// Keeps the text before Start and the text from End on.
QString replaced(const QString &sql, const TToken &span, const QString &with)
{
    return sql.left(span.Start) + with + sql.mid(span.End);
}

} // namespace

QString QuoteIdentifier(const QString &name)
{
    // For example, a"b becomes "a""b".
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

TTableName TTableName::Parse(const QString &text)
{
    // Splits at the first dot only, and quotes are not considered. "aux.t" gives schema aux and
    // name t. "a.b.c" gives schema a and name "b.c". A text with no dot gives an empty schema.
    const qsizetype dot = text.indexOf('.');
    if (dot < 0)
        return {QString(), text};
    return {text.left(dot), text.mid(dot + 1)};
}

QString TTableName::Quoted() const
{
    return QuotedInSchema(Name);
}

QString TTableName::QuotedInSchema(const QString &name) const
{
    // A table in the main database gives just the quoted name.
    return Schema.isEmpty() ? QuoteIdentifier(name)
                            : QuoteIdentifier(Schema) + '.' + QuoteIdentifier(name);
}

// Accepts CREATE followed by any run of TEMP, TEMPORARY or VIRTUAL words, then TABLE. The whole
// qualified name is replaced, so "CREATE TABLE IF NOT EXISTS aux.t(x)" with "u" quoted becomes
// CREATE TABLE IF NOT EXISTS "u"(x).
QString RenameCreateTable(const QString &sql, const QString &quotedName)
{
    TSQLScanner s(sql);
    if (!s.Next().Is("CREATE"))
        unexpected(sql);
    TToken t = s.Next();
    while (t.Is("TEMP") || t.Is("TEMPORARY") || t.Is("VIRTUAL"))
        t = s.Next();
    if (!t.Is("TABLE"))
        unexpected(sql);
    const TToken name = qualifiedName(s, skipIfNotExists(s), sql);
    return replaced(sql, name, quotedName);
}

QString RenameCreateIndex(const QString &sql, const QString &quotedIndexName,
                          const QString &quotedTableName)
{
    TSQLScanner s(sql);
    if (!s.Next().Is("CREATE"))
        unexpected(sql);
    TToken t = s.Next();
    if (t.Is("UNIQUE"))
        t = s.Next();
    if (!t.Is("INDEX"))
        unexpected(sql);
    const TToken index = qualifiedName(s, skipIfNotExists(s), sql);
    if (!s.Next().Is("ON"))
        unexpected(sql);
    // Reads the table name after ON. The result can be qualified, and then the whole span is
    // replaced.
    const TToken table = qualifiedName(s, s.Next(), sql);
    // Replace the later name first, so the earlier span stays where it was.
    return replaced(replaced(sql, table, quotedTableName), index, quotedIndexName);
}

} // namespace zvo
