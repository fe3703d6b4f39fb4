#include "CheckedXml.h"

#include <algorithm>
#include <filesystem>

namespace
{
constexpr std::string_view byteOrderMark { "\xEF\xBB\xBF" };
constexpr std::size_t notFound = std::string_view::npos;
constexpr juce::uint32 stateBlockMagic = 0x21324356; // "VC2!", as JUCE's binary XML wrapper writes it
constexpr std::size_t stateBlockHeaderBytes = 8;

bool isBlank (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit (char c) { return c >= '0' && c <= '9'; }
bool isHexDigit (char c) { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view withoutByteOrderMark (std::string_view text)
{
    return text.substr (0, byteOrderMark.size()) == byteOrderMark ? text.substr (byteOrderMark.size()) : text;
}

bool startsWithIgnoringCase (std::string_view text, std::size_t at, std::string_view lowerCasePrefix)
{
    if (text.size() - at < lowerCasePrefix.size())
        return false;
    for (std::size_t k = 0; k < lowerCasePrefix.size(); ++k)
        if (juce::CharacterFunctions::toLowerCase (static_cast<juce::juce_wchar> (text[at + k])) != lowerCasePrefix[k])
            return false;
    return true;
}

// The position after the entity that starts with the '&' at `at`, or notFound
// for any entity but the five predefined ones and character references. The
// parser looks other names up in the document type declaration, and when it
// cannot, keeps the name as text and may read it as markup; a name can also
// run past a closing quote or tag, so the parser and this scan would no longer
// agree on where they are.
std::size_t endOfEntity (std::string_view text, std::size_t at)
{
    for (const std::string_view name : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        if (startsWithIgnoringCase (text, at + 1, name))
            return at + 1 + name.size();

    std::size_t i = at + 1;
    if (i >= text.size() || text[i] != '#')
        return notFound;
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex)
        ++i;
    // The parser reads at most 8 hexadecimal or 12 decimal digits.
    const std::size_t maxDigits = hex ? 8 : 12;
    const std::size_t firstDigit = i;
    while (i < text.size() && i - firstDigit < maxDigits && (hex ? isHexDigit (text[i]) : isDigit (text[i])))
        ++i;
    if (i == firstDigit || i >= text.size() || text[i] != ';')
        return notFound;
    return i + 1;
}

// The position after the start tag that begins at `at` and whether it closes
// itself ("<a/>"); notFound when the tag holds anything the scan does not
// follow exactly as the parser does (markup or an entity outside a quoted
// value), or never ends.
std::size_t endOfStartTag (std::string_view text, std::size_t at, bool& closesItself)
{
    char quote = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i)
    {
        const char c = text[i];
        if (quote != 0)
        {
            if (c == quote)
                quote = 0;
            else if (c == '&')
            {
                const auto end = endOfEntity (text, i);
                if (end == notFound)
                    return notFound;
                i = end - 1; // the loop steps past the entity's last character
            }
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '<' || c == '&')
            return notFound;
        else if (c == '>')
        {
            closesItself = text[i - 1] == '/';
            return i + 1;
        }
    }
    return notFound;
}

// The position after the end of a section that the parser skips whole
// (a comment, a processing instruction, character data), or notFound.
std::size_t endOfSection (std::string_view text, std::size_t contentStart, std::string_view terminator)
{
    const auto end = text.find (terminator, contentStart);
    return end == notFound ? notFound : end + terminator.size();
}

// One step of the scan over the markup that starts with the '<' at `at`,
// inside `depth` open elements: the position after it and the change of
// depth, or notFound when refused.
std::size_t endOfMarkup (std::string_view text, std::size_t at, int depth, int& depthChange)
{
    depthChange = 0;
    const auto rest = text.substr (at);
    if (rest.starts_with ("<!--"))
        return endOfSection (text, at + 4, "-->");
    if (rest.starts_with ("<![CDATA["))
        return endOfSection (text, at + 9, "]]>");
    // A processing instruction followed by text inside an element sends the
    // parser round in a loop for ever; the product writes one only before the
    // root, as the declaration.
    if (rest.starts_with ("<?"))
        return depth == 0 ? endOfSection (text, at + 2, "?>") : notFound;
    if (rest.starts_with ("<!"))
        return notFound; // a document type or entity declaration: never in the product's files
    if (rest.starts_with ("</"))
    {
        // The parser ends the open element at the next '>', whatever lies between.
        depthChange = -1;
        const auto end = text.find ('>', at + 2);
        return end == notFound ? notFound : end + 1;
    }
    bool closesItself = false;
    const auto end = endOfStartTag (text, at, closesItself);
    depthChange = closesItself ? 0 : 1;
    return end;
}

// JUCE reads a text up to its first zero byte, if it has one.
std::string_view upToFirstZero (std::string_view text)
{
    return text.substr (0, text.find ('\0'));
}

bool isValidUtf8 (std::string_view text)
{
    return juce::CharPointer_UTF8::isValidString (text.data(), static_cast<int> (text.size()));
}
} // namespace

namespace CheckedXml
{
bool isPlainShallowXml (std::string_view text)
{
    text = upToFirstZero (text);
    if (text.size() > INT32_MAX || ! isValidUtf8 (text))
        return false;
    text = withoutByteOrderMark (text);
    std::size_t i = 0;
    while (i < text.size() && isBlank (text[i]))
        ++i;
    if (i >= text.size() || text[i] != '<')
        return false;

    int depth = 0;
    while (i < text.size())
    {
        const char c = text[i];
        if (c == '&')
            i = endOfEntity (text, i);
        else if (c == '<')
        {
            int depthChange = 0;
            i = endOfMarkup (text, i, depth, depthChange);
            depth = std::max (0, depth + depthChange);
            if (depth > maxNestingDepth)
                return false;
        }
        else
            ++i;
        if (i == notFound)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseText (std::string_view text)
{
    if (text.size() > maxBytes || ! isPlainShallowXml (text))
        return nullptr;
    text = withoutByteOrderMark (upToFirstZero (text));
    return juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size())));
}

std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file)
{
    // Only a regular file is read: a pipe or a device in its place could block
    // or never end.
    std::error_code error;
    const std::filesystem::path path (file.getFullPathName().toStdString());
    if (! std::filesystem::is_regular_file (path, error) || std::filesystem::file_size (path, error) > maxBytes || error)
        return std::nullopt;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;
    // The file may have grown since its size was read: one byte more than the
    // limit tells.
    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, static_cast<ssize_t> (maxBytes + 1));
    if (bytes.getSize() > maxBytes)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    const auto bytes = readSmallFile (file);
    if (! bytes)
        return nullptr;
    return parseText ({ static_cast<const char*> (bytes->getData()), bytes->getSize() });
}

bool isUsableFile (const juce::File& file)
{
    const auto bytes = readSmallFile (file);
    return bytes && isPlainShallowXml ({ static_cast<const char*> (bytes->getData()), bytes->getSize() });
}

bool setAsideIfRefused (const juce::File& file)
{
    if (! file.exists() || isUsableFile (file))
        return true;
    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".damaged"));
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, std::size_t size)
{
    if (data == nullptr || size <= stateBlockHeaderBytes || juce::ByteOrder::littleEndianInt (data) != stateBlockMagic)
        return nullptr;
    // The stored length is a signed 32-bit count; the text never runs past the block.
    const auto storedLength = static_cast<juce::int32> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    if (storedLength <= 0)
        return nullptr;
    const auto textLength = std::min (size - stateBlockHeaderBytes, static_cast<std::size_t> (storedLength));
    return parseText ({ static_cast<const char*> (data) + stateBlockHeaderBytes, textLength });
}
} // namespace CheckedXml
