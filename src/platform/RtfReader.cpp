#include "platform/RtfReader.h"

#include "platform/CodePage.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// The notes that go into RtfReadResult::skipped; note() compares by text, so each one appears once
// however often it is met.
const QString SkippedPictures = QStringLiteral("pictures");
const QString SkippedObjects = QStringLiteral("objects");
const QString SkippedDrawings = QStringLiteral("drawings");
const QString SkippedBinary = QStringLiteral("binary data");
const QString SkippedHeaders = QStringLiteral("headers and footers");
const QString SkippedNotes = QStringLiteral("notes and comments");
const QString SkippedOther = QStringLiteral("other content");
const QString SkippedNesting = QStringLiteral("groups nested too deep");
const QString SkippedEnd = QStringLiteral("the end of the text, which is missing");
const QString SkippedAfterEnd = QStringLiteral("text after its end");
const QString SkippedBrokenCodes = QStringLiteral("incomplete character codes");

// Destinations that only describe the document: skipped without a note.
const QSet<QByteArray>& metadataDestinations()
{
    // A control word listed here turns the current group into Skip with no note, even when it is
    // not the group's first word. The rest of that group, including nested groups that inherit the
    // state, is then dropped.
    static const QSet<QByteArray> names = {"info",
                                           "stylesheet",
                                           "generator",
                                           "panose",
                                           "falt",
                                           "fontemb",
                                           "fontfile",
                                           "themedata",
                                           "colorschememapping",
                                           "latentstyles",
                                           "datastore",
                                           "xmlnstbl",
                                           "rsidtbl",
                                           "listtable",
                                           "listoverridetable",
                                           "revtbl",
                                           "fldinst",
                                           "bkmkstart",
                                           "bkmkend",
                                           "pn",
                                           "mmathPr",
                                           "defchp",
                                           "defpap",
                                           "pgdsctbl",
                                           "filetbl",
                                           "userprops",
                                           "docvar",
                                           "xmlopen",
                                           "xmlclose",
                                           "fchars",
                                           "lchars",
                                           "wgrffmtfilter",
                                           "pnseclvl",
                                           "ftnsep",
                                           "ftnsepc",
                                           "aftnsep",
                                           "aftnsepc",
                                           "template",
                                           "background",
                                           "listpicture",
                                           "operator",
                                           "author",
                                           "title",
                                           "subject",
                                           "keywords",
                                           "comment",
                                           "doccomm",
                                           "company",
                                           "creatim",
                                           "revtim",
                                           "printim",
                                           "buptim",
                                           "hlinkbase",
                                           "category",
                                           "manager",
                                           "nextfile",
                                           "protusertbl",
                                           "pgptbl",
                                           "passwordhash",
                                           "password",
                                           "formfield",
                                           "datafield",
                                           "ffdeftext",
                                           "ffname",
                                           "fftextdefault",
                                           "tc",
                                           "xe",
                                           "blipuid",
                                           "bliptag",
                                           "pnseclvl",
                                           "ud",
                                           "upr"};
    return names;
}

// Destinations whose content is skipped with a note.
const QString* notedDestination(const QByteArray& word)
{
    // Maps a destination word to the note it adds, keeping a pointer to one of the strings above
    // so skipGroup can pass it to note(); for example "headerl" and "footerf" both lead to
    // "headers and footers".
    static const QHash<QByteArray, const QString*> kinds = {
        {"pict", &SkippedPictures},   {"shppict", &SkippedPictures}, {"nonshppict", &SkippedPictures},
        {"object", &SkippedObjects},  {"shp", &SkippedDrawings},     {"shpinst", &SkippedDrawings},
        {"do", &SkippedDrawings},     {"header", &SkippedHeaders},   {"headerl", &SkippedHeaders},
        {"headerr", &SkippedHeaders}, {"headerf", &SkippedHeaders},  {"footer", &SkippedHeaders},
        {"footerl", &SkippedHeaders}, {"footerr", &SkippedHeaders},  {"footerf", &SkippedHeaders},
        {"footnote", &SkippedNotes},  {"annotation", &SkippedNotes}, {"atnid", &SkippedNotes},
        {"atnauthor", &SkippedNotes}, {"atrfstart", &SkippedNotes},  {"atrfend", &SkippedNotes}};
    auto it = kinds.find(word);
    return it == kinds.end() ? nullptr : it.value();
}

// Characters that control words stand for.
std::optional<char16_t> specialCharacter(const QByteArray& word)
{
    // "cell" becomes a tab, so the cells of a table row read as tab-separated text, while "row"
    // ends the paragraph in controlWord.
    static const QHash<QByteArray, char16_t> chars = {
        {"bullet", 0x2022}, {"endash", 0x2013},    {"emdash", 0x2014},    {"lquote", 0x2018},
        {"rquote", 0x2019}, {"ldblquote", 0x201c}, {"rdblquote", 0x201d}, {"tab", u'\t'},
        {"cell", u'\t'},    {"line", u'\n'},       {"emspace", 0x2003},   {"enspace", 0x2002},
        {"qmspace", 0x2005}};
    auto it = chars.find(word);
    if (it == chars.end())
        return std::nullopt;
    return it.value();
}

// Where text in the current group goes: into the body's runs, into the font table's names, nowhere
// for the colour table (where only ";" counts), or nowhere in a skipped group.
enum class Destination
{
    Body,
    FontTable,
    ColourTable,
    Skip
};

// Character format, copied into nested groups through GroupState; \plain resets it to these
// values.
struct CharFormat
{
    int font = -1; // -1: the default font
    int halfPoints = RichTextRun::DefaultHalfPoints;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Colour 0 is the colour table's first entry; runFormat gives such a run no colour.
    int colour = 0;
};

// Reset by \pard; endParagraph copies the values in force at the paragraph's end onto the whole
// paragraph.
struct ParagraphFormat
{
    RichAlignment alignment = RichAlignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
};

struct GroupState
{
    CharFormat chars;
    ParagraphFormat paragraph;
    Destination destination = Destination::Body;
    int unicodeSkip = 1;
    // Skipped groups: the kind noted if the group holds text (unknown destinations), or none.
    const QString* noteIfText = nullptr;
};

struct FontEntry
{
    QString name;
    // -1 means no \fcharset was read for the entry, so codePage falls back to the document's code
    // page.
    int charset = -1;
};

// One parser serves one read: read() moves result_ out when it returns.
class RtfParser
{
public:
    // Only a reference to the input is kept, so the text must outlive the parser. With rawBytes
    // each QChar is one byte of the file, so characters above 0x7f are bytes to decode too.
    RtfParser(const QString& input, bool rawBytes) : in_(input), rawBytes_(rawBytes) {}

    RtfReadResult read(qsizetype start);

private:
    // Input
    bool atEnd() const { return pos_ >= in_.size(); }
    // Callers check atEnd() first; peek() itself does no bounds check.
    char16_t peek() const { return in_[pos_].unicode(); }

    void controlWord(const QByteArray& word, bool hasParameter, int parameter);
    void controlSymbol(char16_t symbol);
    void openGroup();
    bool closeGroup(); // false when the document's outermost group closed
    void textUnit(char16_t c);
    bool skippingUnits();
    // Writers pad files with blanks, line ends or NULs after the last brace; anything else there
    // is text that the document does not show.
    bool textAfterEnd() const;

    // Text
    void addByte(char b);
    void flush();
    void emitText(const QString& text);
    void emitCharacter(char16_t c);
    void unicodeCharacter(int value);
    void endParagraph();
    int codePage() const;
    RichTextRun runFormat() const;

    void note(const QString& kind)
    {
        if (!result_.skipped.contains(kind))
            result_.skipped.append(kind);
    }
    // noteNow is noted at once; noteIfText is noted later, and only if non-blank text reaches
    // emitText while the group is skipped.
    void skipGroup(const QString* noteNow, const QString* noteIfText)
    {
        if (noteNow)
            note(*noteNow);
        state_.destination = Destination::Skip;
        state_.noteIfText = noteIfText;
    }

    const QString& in_;
    const bool rawBytes_;
    qsizetype pos_ = 0;
    RtfReadResult result_;

    GroupState state_;
    std::vector<GroupState> stack_;
    // The number of "{" past the depth limit that were not pushed; closeGroup consumes these first
    // so the braces stay paired.
    int overflow_ = 0;
    // Set by "\*": the next control word may name an unknown destination.
    bool starPending_ = false;
    // Set by openGroup and cleared by any other token, so "\*" and a word mark a destination only
    // right after "{".
    bool firstWordOfGroup_ = false;
    int pendingUnitSkip_ = 0;
    std::optional<char16_t> pendingHighSurrogate_;

    // Bytes waiting to be decoded, all belonging to pendingCodePage_.
    QByteArray pendingBytes_;
    int pendingCodePage_ = 1252;
    // Changed by \ansicpg, \mac, \pc and \pca; used for fonts whose charset maps to no code page.
    int documentCodePage_ = 1252;
    int defaultFont_ = 0;
    QHash<int, FontEntry> fonts_;
    int fontBeingDefined_ = -1;
    // Compared with stack_.size() in closeGroup to tell the entry's own closing brace from that of
    // a group nested inside the name.
    size_t fontEntryDepth_ = 0; // the group depth at which the entry being defined started
    // Kept in colour table order so an index from \cf finds its entry; an entry with no components
    // is nullopt.
    std::vector<std::optional<RichColour>> colours_;
    RichColour colourBeingDefined_;
    bool colourComponentSeen_ = false;
    // Runs collected since the last paragraph end.
    RichTextParagraph paragraph_;
};

int clampedParameter(qint64 value)
{
    // Narrows an oversized parameter instead of letting it wrap: 3000000000 becomes 2147483647.
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(char16_t c)
{
    if (isDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

RtfReadResult RtfParser::read(qsizetype start)
{
    result_.isRtf = true;
    // The outermost group pushes no state, so its closing brace finds stack_ empty and closeGroup
    // returns false.
    pos_ = start + 1; // past the opening brace
    bool ended = false;
    while (!atEnd() && !ended) {
        const char16_t c = peek();
        if (c == u'{') {
            ++pos_;
            if (pendingUnitSkip_ > 0)
                pendingUnitSkip_ = 0;
            openGroup();
        } else if (c == u'}') {
            ++pos_;
            pendingUnitSkip_ = 0;
            ended = !closeGroup();
        } else if (c == u'\\') {
            ++pos_;
            if (atEnd())
                break;
            const char16_t n = peek();
            if (isAsciiLetter(n)) {
                QByteArray word;
                while (!atEnd() && isAsciiLetter(peek())) {
                    // Letters past 32 are consumed but not kept, so an overlong word matches a
                    // known word only if its first 32 letters do.
                    if (word.size() < 32)
                        word += char(peek());
                    ++pos_;
                }
                bool negative = false;
                // "-" is a sign only when a digit follows; otherwise it stays in the input and is
                // read as text.
                if (!atEnd() && peek() == u'-' && pos_ + 1 < in_.size() && isDigit(in_[pos_ + 1].unicode())) {
                    negative = true;
                    ++pos_;
                }
                bool hasParameter = false;
                qint64 value = 0;
                while (!atEnd() && isDigit(peek())) {
                    hasParameter = true;
                    // Capping at 2^40 stops a long run of digits from overflowing qint64;
                    // clampedParameter then narrows the value to int.
                    value = std::min<qint64>(value * 10 + (peek() - u'0'), qint64(1) << 40);
                    ++pos_;
                }
                // One space ends a control word and belongs to it; any further spaces are text.
                if (!atEnd() && peek() == u' ')
                    ++pos_;
                const int parameter = clampedParameter(negative ? -value : value);
                if (word == "bin" && hasParameter) {
                    // The data is skipped whatever state the reader is in.
                    const qsizetype length = std::clamp<qsizetype>(parameter, 0, in_.size() - pos_);
                    pos_ += length;
                    if (state_.destination != Destination::Skip)
                        note(SkippedBinary);
                    if (pendingUnitSkip_ > 0)
                        --pendingUnitSkip_;
                    continue;
                }
                if (skippingUnits())
                    continue;
                controlWord(word, hasParameter, parameter);
            } else if (n == u'\'') {
                ++pos_;
                // Two hex digits make a byte; a code cut short (by the end of the text or a
                // character that is no digit) stands for no letter, so it reads as a replacement.
                int value = 0;
                int digits = 0;
                // Reads at most two digits; for "\'4z" the loop stops with one digit and value 4,
                // which then becomes a replacement character.
                while (digits < 2 && !atEnd() && hexValue(peek()) >= 0) {
                    value = value * 16 + hexValue(peek());
                    ++digits;
                    ++pos_;
                }
                if (skippingUnits())
                    continue;
                // A whole byte joins the buffer like any other byte, so under code page 1252
                // "\'e9" becomes é.
                if (digits == 2) {
                    addByte(char(value));
                    continue;
                }
                if (state_.destination == Destination::Skip)
                    continue;
                flush();
                note(SkippedBrokenCodes);
                emitCharacter(QChar::ReplacementCharacter);
            } else {
                ++pos_;
                // A backslash followed by a line end counts as \par.
                if (n == u'\r' || n == u'\n') {
                    if (!skippingUnits())
                        controlWord("par", false, 0);
                    continue;
                }
                if (skippingUnits())
                    continue;
                controlSymbol(n);
            }
        } else {
            ++pos_;
            if (c == u'\r' || c == u'\n')
                continue; // line ends carry no meaning in RTF
            if (skippingUnits())
                continue;
            textUnit(c);
        }
    }
    // Any bytes still buffered are decoded before the closing checks and before the last paragraph
    // is added.
    flush();
    if (!ended)
        note(SkippedEnd);
    else if (textAfterEnd())
        note(SkippedAfterEnd);
    // A high half left without its low half at the end becomes a replacement character.
    if (pendingHighSurrogate_) {
        pendingHighSurrogate_.reset();
        emitCharacter(QChar::ReplacementCharacter);
        flush();
    }
    // The last paragraph is added even when it is empty, so every RTF result has at least one
    // paragraph.
    endParagraph();
    // The document's default font is set only when the font table defined the \deff number.
    if (const auto it = fonts_.find(defaultFont_); it != fonts_.end())
        result_.document.defaultFont = it->name;
    return std::move(result_);
}

bool RtfParser::textAfterEnd() const
{
    for (qsizetype i = pos_; i < in_.size(); ++i) {
        const char16_t c = in_[i].unicode();
        // NUL counts as padding here, the same as blanks and line ends.
        if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != 0)
            return true;
    }
    return false;
}

bool RtfParser::skippingUnits()
{
    if (pendingUnitSkip_ <= 0)
        return false;
    --pendingUnitSkip_;
    return true;
}

void RtfParser::openGroup()
{
    flush();
    // Once 999 states are saved, each further "{" only increments overflow_, and its contents keep
    // the deepest group's state.
    if (stack_.size() + 1 >= size_t(RtfMaxGroupDepth)) {
        // Deeper groups are read as part of the deepest one.
        ++overflow_;
        note(SkippedNesting);
        return;
    }
    // The saved copy is what closeGroup restores, which undoes any format change made inside the
    // group.
    stack_.push_back(state_);
    firstWordOfGroup_ = true;
    starPending_ = false;
}

bool RtfParser::closeGroup()
{
    flush();
    // Overflowed braces close first and restore nothing, matching their "{", which saved nothing.
    if (overflow_ > 0) {
        --overflow_;
        return true;
    }
    // For "{\f1 Arial{}}", \f1 records depth d; the inner "}" finds d+1 and keeps the entry, while
    // the outer "}" finds d and ends it.
    if (state_.destination == Destination::FontTable && fontBeingDefined_ >= 0 &&
        stack_.size() == fontEntryDepth_) {
        // The entry's own group ended without its ";" (a group inside the name, such as an empty
        // one, does not end it).
        fontBeingDefined_ = -1;
    }
    // An empty stack means the brace closes the outermost group, which ends the document.
    if (stack_.empty())
        return false;
    state_ = stack_.back();
    stack_.pop_back();
    starPending_ = false;
    firstWordOfGroup_ = false;
    return true;
}

void RtfParser::textUnit(char16_t c)
{
    firstWordOfGroup_ = false;
    starPending_ = false;
    // Tabs are kept as characters; the other characters below 0x20 are dropped.
    if (c == u'\t') {
        flush();
        emitCharacter(u'\t');
        return;
    }
    if (c < 0x20)
        return;
    if (state_.destination == Destination::FontTable || state_.destination == Destination::ColourTable) {
        if (c == u';') {
            flush();
            if (state_.destination == Destination::FontTable) {
                if (fontBeingDefined_ >= 0)
                    fonts_[fontBeingDefined_].name = fonts_[fontBeingDefined_].name.trimmed();
                fontBeingDefined_ = -1;
            } else {
                // Each ";" adds one entry, so "{\colortbl ;\red255\green0\blue0;}" gives a nullopt
                // at index 0 and red at index 1.
                colours_.push_back(colourComponentSeen_ ? std::optional(colourBeingDefined_) : std::nullopt);
                colourBeingDefined_ = {};
                colourComponentSeen_ = false;
            }
            return;
        }
        if (state_.destination == Destination::ColourTable)
            return;
    }
    // ASCII, or any byte in raw mode, goes through the code page. In decoded text, characters
    // above 0x7f are already Unicode and are emitted as they are.
    if (c < 0x80 || rawBytes_) {
        addByte(char(c));
        return;
    }
    flush();
    emitCharacter(c);
}

void RtfParser::addByte(char b)
{
    const int page = codePage();
    // A change of code page flushes first, so each decode covers bytes of one page, and bytes of
    // one page decode together.
    if (!pendingBytes_.isEmpty() && page != pendingCodePage_)
        flush();
    pendingCodePage_ = page;
    pendingBytes_ += b;
}

void RtfParser::flush()
{
    if (pendingBytes_.isEmpty())
        return;
    // The buffer is emptied before emitText so the decoded text is not buffered again.
    const QByteArray bytes = std::exchange(pendingBytes_, {});
    emitText(DecodeCodePage(pendingCodePage_, bytes));
}

void RtfParser::emitCharacter(char16_t c)
{
    emitText(QString(QChar(c)));
}

void RtfParser::emitText(const QString& text)
{
    if (text.isEmpty())
        return;
    // The pending half is cleared before the recursive call, so the replacement is emitted once
    // and comes before the new text.
    if (pendingHighSurrogate_) {
        pendingHighSurrogate_.reset();
        emitText(QString(QChar(QChar::ReplacementCharacter)));
    }
    switch (state_.destination) {
    case Destination::Body: {
        // Each emitted piece becomes its own run with the current format; runs are not merged
        // here.
        RichTextRun run = runFormat();
        run.text = text;
        paragraph_.append(run);
        break;
    }
    case Destination::FontTable:
        // Text outside any entry (no \f seen since the last ";") is dropped.
        if (fontBeingDefined_ >= 0)
            fonts_[fontBeingDefined_].name += text;
        break;
    case Destination::ColourTable:
        break;
    case Destination::Skip:
        // Blank text in an unknown destination adds no note.
        if (state_.noteIfText && !text.trimmed().isEmpty())
            note(*state_.noteIfText);
        break;
    }
}

void RtfParser::unicodeCharacter(int value)
{
    flush();
    const char16_t unit = char16_t(value < 0 ? value + 65536 : value);
    if (value < -32768 || value > 65535) {
        emitCharacter(QChar::ReplacementCharacter);
    } else if (QChar::isHighSurrogate(unit)) {
        if (pendingHighSurrogate_)
            emitCharacter(QChar::ReplacementCharacter); // the earlier half had no partner
        pendingHighSurrogate_ = unit;
    } else if (QChar::isLowSurrogate(unit)) {
        if (pendingHighSurrogate_) {
            const QChar pair[2] = {QChar(*pendingHighSurrogate_), QChar(unit)};
            pendingHighSurrogate_.reset();
            emitText(QString(pair, 2));
        } else {
            emitCharacter(QChar::ReplacementCharacter);
        }
    } else {
        emitCharacter(unit);
    }
    pendingUnitSkip_ = std::max(0, state_.unicodeSkip);
}

int RtfParser::codePage() const
{
    // In the font table, colour table and skipped groups, the default font's charset applies, not
    // the run's font.
    const int font =
        state_.destination == Destination::Body && state_.chars.font >= 0 ? state_.chars.font : defaultFont_;
    // When CodePageOfCharset gives 0 for the charset, the document's code page is used instead.
    if (const auto it = fonts_.find(font); it != fonts_.end() && it->charset >= 0)
        if (const int page = CodePageOfCharset(it->charset))
            return page;
    return documentCodePage_;
}

RichTextRun RtfParser::runFormat() const
{
    RichTextRun run;
    const CharFormat& f = state_.chars;
    // A run names a family only when it differs from the default font's name; an undefined font
    // number gives no family.
    if (f.font >= 0 && f.font != defaultFont_) {
        const auto it = fonts_.find(f.font);
        const auto def = fonts_.find(defaultFont_);
        if (it != fonts_.end() && (def == fonts_.end() || def->name != it->name))
            run.fontFamily = it->name;
    }
    run.halfPoints = f.halfPoints;
    run.bold = f.bold;
    run.italic = f.italic;
    run.underline = f.underline;
    // Index 0 or an index beyond the table leaves run.colour unset; an entry that is itself
    // nullopt does the same.
    if (f.colour > 0 && size_t(f.colour) < colours_.size())
        run.colour = colours_[size_t(f.colour)];
    return run;
}

void RtfParser::endParagraph()
{
    flush();
    paragraph_.alignment = state_.paragraph.alignment;
    paragraph_.leftIndent = state_.paragraph.leftIndent;
    paragraph_.rightIndent = state_.paragraph.rightIndent;
    paragraph_.firstLineIndent = state_.paragraph.firstLineIndent;
    result_.document.paragraphs.push_back(std::move(paragraph_));
    // The moved-from paragraph is reset so the next one starts with no runs.
    paragraph_ = {};
}

void RtfParser::controlSymbol(char16_t symbol)
{
    if (symbol == u'*') {
        starPending_ = true; // the group's first word stays its destination
        return;
    }
    firstWordOfGroup_ = false;
    switch (symbol) {
    // Escaped braces and backslashes go through addByte like text, so they stay in order with the
    // buffered bytes.
    case u'\\':
    case u'{':
    case u'}':
        starPending_ = false;
        addByte(char(symbol));
        return;
    case u'~':
        flush();
        // \~ is a non-breaking space (U+00A0), and \_ is a non-breaking hyphen (U+2011).
        emitCharacter(0x00a0);
        return;
    case u'_':
        flush();
        emitCharacter(0x2011);
        return;
    default:
        return; // \- (optional hyphen) and the rest show nothing
    }
}

void RtfParser::controlWord(const QByteArray& word, bool hasParameter, int parameter)
{
    // Every control word consumes both flags, so "\*" applies only to the word right after it.
    const bool star = std::exchange(starPending_, false);
    const bool destinationPlace = std::exchange(firstWordOfGroup_, false);
    if (state_.destination == Destination::Skip)
        return;

    // Destinations.
    if (const QString* kind = notedDestination(word)) {
        flush();
        skipGroup(kind, nullptr);
        return;
    }
    if (metadataDestinations().contains(word)) {
        flush();
        skipGroup(nullptr, nullptr);
        return;
    }
    if (word == "fonttbl") {
        flush();
        state_.destination = Destination::FontTable;
        return;
    }
    if (word == "colortbl") {
        flush();
        state_.destination = Destination::ColourTable;
        // A second colour table replaces the first.
        colours_.clear();
        return;
    }
    // These three are read as body text even after "\*", so the result of a field shows while its
    // instruction ("fldinst") is dropped.
    if (star && destinationPlace && word != "fldrslt" && word != "listtext" && word != "pntext") {
        // An unknown destination: skipped, and noted only when it holds text.
        flush();
        skipGroup(nullptr, &SkippedOther);
        return;
    }

    // \b and \b1 turn bold on and \b0 turns it off; the same holds for \i and the underline words.
    const bool on = !hasParameter || parameter != 0;
    if (word == "u") {
        if (hasParameter && parameter != 0)
            unicodeCharacter(parameter);
        return;
    }

    if (state_.destination == Destination::FontTable) {
        if (word == "f") {
            flush();
            fontBeingDefined_ = parameter;
            fontEntryDepth_ = stack_.size();
            // Defining a font number again starts a fresh entry and drops its earlier name and
            // charset.
            fonts_[parameter] = FontEntry{};
        } else if (word == "fcharset" && fontBeingDefined_ >= 0) {
            fonts_[fontBeingDefined_].charset = parameter;
        }
        return;
    }
    if (state_.destination == Destination::ColourTable) {
        // Components are clamped: \red300 gives 255 and \red-5 gives 0.
        const int component = std::clamp(parameter, 0, 255);
        if (word == "red")
            colourBeingDefined_.red = component;
        else if (word == "green")
            colourBeingDefined_.green = component;
        else if (word == "blue")
            colourBeingDefined_.blue = component;
        else
            return;
        colourComponentSeen_ = true;
        return;
    }

    if (const auto c = specialCharacter(word)) {
        flush();
        emitCharacter(*c);
        return;
    }
    if (word == "par" || word == "row" || word == "sect" || word == "page") {
        endParagraph();
        return;
    }

    CharFormat& f = state_.chars;
    ParagraphFormat& p = state_.paragraph;
    // Flushing before a format change gives the buffered bytes the format they had.
    if (word == "b" || word == "i" || word == "ul" || word == "ulnone" || word == "plain" || word == "f" ||
        word == "fs" || word == "cf" || word.startsWith("ul"))
        flush(); // the text so far keeps the format it had
    if (word == "rtf" || word == "ansi") {
        // nothing to do
    } else if (word == "ansicpg") {
        documentCodePage_ = parameter;
    } else if (word == "mac") {
        documentCodePage_ = 10000;
    } else if (word == "pc") {
        documentCodePage_ = 437;
    } else if (word == "pca") {
        documentCodePage_ = 850;
    } else if (word == "deff") {
        defaultFont_ = parameter;
    } else if (word == "uc") {
        state_.unicodeSkip = std::max(0, parameter);
    } else if (word == "b") {
        f.bold = on;
    } else if (word == "i") {
        f.italic = on;
    } else if (word == "ulnone") {
        f.underline = false;
    } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" || word == "uldash" ||
               word == "ulth" || word == "ulwave" || word == "uldashd" || word == "uldashdd") {
        f.underline = on;
    } else if (word == "plain") {
        // This also sets the font back to -1, so the text that follows uses the default font.
        f = CharFormat{};
    } else if (word == "f") {
        f.font = parameter;
    } else if (word == "fs") {
        // \fs24 is 12 points; \fs0 and negative sizes are ignored, and sizes above 3276
        // half-points are cut to 3276.
        if (parameter > 0)
            f.halfPoints = std::min(parameter, 3276);
    } else if (word == "cf") {
        f.colour = parameter;
    } else if (word == "pard") {
        p = ParagraphFormat{};
    } else if (word == "ql") {
        p.alignment = RichAlignment::Left;
    } else if (word == "qc") {
        p.alignment = RichAlignment::Centre;
    } else if (word == "qr") {
        p.alignment = RichAlignment::Right;
    } else if (word == "qj") {
        p.alignment = RichAlignment::Justify;
    } else if (word == "li") {
        p.leftIndent = parameter;
    } else if (word == "ri") {
        p.rightIndent = parameter;
    } else if (word == "fi") {
        p.firstLineIndent = parameter;
    }
}

RtfReadResult readAny(const QString& text, bool rawBytes)
{
    qsizetype start = 0;
    // Raw bytes arrive as Latin-1, so the UTF-8 byte-order mark shows up as three characters;
    // decoded text shows it as U+FEFF.
    if (rawBytes && text.startsWith(QStringLiteral("\u00ef\u00bb\u00bf")))
        start = 3;
    else if (!rawBytes && text.startsWith(QChar(0xfeff)))
        start = 1;
    while (start < text.size() &&
           (text[start] == u' ' || text[start] == u'\t' || text[start] == u'\r' || text[start] == u'\n'))
        ++start;
    // Anything else returns an empty result with isRtf false, and the caller fills in the
    // plain-text document.
    if (QStringView(text).mid(start).startsWith(QLatin1String("{\\rtf")))
        return RtfParser(text, rawBytes).read(start);
    return {};
}

QString decodePlainBytes(const QByteArray& bytes)
{
    // If the bytes are not valid UTF-8, the whole text is decoded again as code page 1252.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = DecodeCodePage(1252, bytes);
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    return text;
}

RtfReadResult refused()
{
    RtfReadResult result;
    result.refused = true;
    result.message = QStringLiteral("The text is larger than 16 MiB and is not shown.");
    return result;
}

} // namespace

RtfReadResult ReadRtf(const QByteArray& bytes)
{
    // The limit is counted in bytes here and in UTF-16 units in ReadRtfText.
    if (bytes.size() > RtfMaxInputSize)
        return refused();
    // Latin-1 maps each byte to the QChar of the same value, so the parser sees the bytes one to
    // one.
    RtfReadResult result = readAny(QString::fromLatin1(bytes), true);
    if (!result.isRtf)
        result.document = PlainTextDocument(decodePlainBytes(bytes));
    return result;
}

RtfReadResult ReadRtfText(const QString& text)
{
    if (text.size() > RtfMaxInputSize)
        return refused();
    // Passing false makes characters above 0x7f stand for themselves, while \'hh codes still go
    // through the code page.
    RtfReadResult result = readAny(text, false);
    if (!result.isRtf)
        result.document = PlainTextDocument(text);
    return result;
}
