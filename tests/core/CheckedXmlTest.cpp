// The check that every XML text from outside passes before JUCE's recursive
// parser sees it: the product's own files pass, anything that could nest
// deeper than the limit, declare entities or confuse the scan is refused.
#include "core/CheckedXml.h"
#include "core/LXStripProcessor.h"
#include "editor/Presets.h"
#include "support/CraftedXml.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <sys/stat.h>

namespace
{
std::string repeated (const std::string& unit, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// A root holding elements nested so that the deepest sits `depth` levels down.
std::string nestedTo (int depth)
{
    // For a depth of 3 this gives "<a><a><a></a></a></a>": the outermost element is level 1 and
    // the innermost is level 3, so wrapping the text in one more root adds exactly one level.
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

// The depth of a parsed tree, as JUCE's parser recursed to build it.
int depthOf (const juce::XmlElement& element)
{
    // The depth is counted in element levels. A leaf element gives 1, so "<r><a/></r>" measures 2.
    int deepest = 0;
    for (auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));
    // Text nodes count as zero, so character data inside an element never adds a level of its own.
    return element.isTextElement() ? 0 : 1 + deepest;
}

juce::MemoryBlock stateBlock (const std::string& text, juce::uint32 storedLength)
{
    // The stored length is passed in separately from the text, so a case can claim a length that
    // does not match the bytes that follow.
    const auto bytes = CraftedXml::stateBlock (text, storedLength);
    return { bytes.data(), bytes.size() };
}
} // namespace

TEST (CheckedXml, TakesPlainShallowTextsAndRefusesTheRest)
{
    // This text sits exactly at the limit. Each case that wraps it in "<r>" therefore goes one
    // level past it.
    const std::string deepest = nestedTo (CheckedXml::maxNestingDepth);
    const struct { const char* name; std::string text; bool accepted; } cases[] = {
        { "the deepest nesting allowed", deepest, true },
        { "one level deeper", "<r>" + deepest + "</r>", false },
        { "closing tags first buy no depth", repeated ("</x>", 50) + "<r>" + deepest + "</r>", false },
        { "self-closing elements side by side", "<r>" + repeated ("<p v=\"1\"/>", 1000) + "</r>", true },
        { "tags inside a comment", "<r><!--" + repeated ("<a>", 100) + "--></r>", true },
        { "tags inside character data", "<r><![CDATA[" + repeated ("<a>", 100) + "]]></r>", true },
        { "markup inside quoted values", "<r v=\"a>b</c><d>\" w='<e>'>" + repeated ("<p v=\"/>\"/>", 30) + "</r>", true },
        { "predefined and numeric entities", "<r v=\"&amp;&QUOT;&#38;&#x26;\">&lt;&gt;&apos;</r>", true },
        { "declaration, byte order mark and blanks first", "\xEF\xBB\xBF \r\n<?xml version=\"1.0\"?>\n<r/>", true },
        { "text after a zero byte is not read", std::string ("<r/>\0", 5) + repeated ("<a>", 100), true },
        { "a document type", "<!DOCTYPE r><r/>", false },
        { "a processing instruction before text in an element", "<r><?x?>text</r>", false },
        { "an entity declared elsewhere", "<r v=\"&nbsp;\"/>", false },
        { "an entity name that runs past the quote", "<r>" + repeated ("<a v=\"&x\"></a>;\">", 40) + "</r>", false },
        { "a character reference too long to end", "<r v=\"&#1234567890123;\"/>", false },
        { "an entity outside a quoted value", "<r &amp;/>", false },
        { "markup inside a tag", "<r <!-- x -->/>", false },
        { "a comment that never ends", "<r><!-- </r>", false },
        { "a tag that never ends", "<r v=\"1\"", false },
        { "not starting with a tag", "hello <r/>", false },
        { "a binary properties file", "PROP\x01\x00\x00\x00", false },
        { "invalid UTF-8", "<r>\xff\xfe</r>", false },
        { "empty", "", false },
    };
    // Each text goes through the scan alone, and the case name is printed when the verdict
    // differs.
    for (const auto& c : cases)
        EXPECT_EQ (CheckedXml::isPlainShallowXml (c.text), c.accepted) << c.name;
}

// Whatever the scan accepts, JUCE's parser builds no deeper than the limit:
// random texts from the pieces where the two could disagree.
TEST (CheckedXml, TheParserNeverNestsDeeperThanTheScanAllows)
{
    // "<a>" appears three times so opening tags are drawn more often than any other piece. This
    // pushes the random texts toward the nesting limit rather than leaving them shallow.
    const char* pieces[] = { "<a>", "<a>", "<a>", "</a>", "<a/>", "<a v=\"", "<a v='", "\"", "'", ">", "/>", "/", "=", " ",
                             "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "&", ";", "&amp;", "&#12;", "&#x", "x", "<", "<!" };
    // A tag name that starts with '-' is one JUCE's parser takes but its debug
    // build reports; it says nothing of the nesting.
    const std::regex dashName ("<\\s*-");
    // A fixed seed makes all 200000 trials the same on every run, so a failing text can be
    // reproduced.
    std::mt19937 random (20261214);
    int parsed = 0;
    for (int trial = 0; trial < 200000; ++trial)
    {
        std::string text = "<r>";
        // Each text gets between 1 and 80 random pieces between its root tags.
        const int length = std::uniform_int_distribution<int> (1, 80) (random);
        for (int k = 0; k < length; ++k)
            text += pieces[random() % std::size (pieces)];
        // Forty closing tags follow the random pieces, so a text that left some <a> elements open
        // can still be parsed and measured.
        text += repeated ("</a>", 40) + "</r>";
        // Only texts the scan accepts are worth measuring. The dash-name texts are dropped because
        // the debug parser reports them regardless of depth.
        if (! CheckedXml::isPlainShallowXml (text) || std::regex_search (text, dashName))
            continue;
        // A text that JUCE fails to parse has built no tree and so cannot nest too deep. It is
        // skipped without counting.
        if (const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()))))
        {
            ++parsed;
            // ASSERT stops at the first tree deeper than the limit and prints the text that built
            // it.
            ASSERT_LE (depthOf (*xml), CheckedXml::maxNestingDepth) << text;
        }
    }
    // At least 5000 trials must be both accepted and parsed, so the check above cannot pass just
    // because almost nothing reached it.
    EXPECT_GT (parsed, 5000);
}

TEST (CheckedXml, TakesTheProductsOwnStateAndPresetFiles)
{
    LXStripProcessor processor;
    // The fader is moved off its default so the saved state carries a changed value as well as the
    // defaults.
    processor.parameters.getParameter ("fader")->setValueNotifyingHost (0.25f);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // The block is exactly what getStateInformation wrote, header included.
    EXPECT_NE (CheckedXml::parseStateBlock (state.getData(), state.getSize()), nullptr);

    const auto preset = juce::File::createTempFile (".lxpreset");
    // The assertion takes an empty returned string as a successful write.
    ASSERT_EQ (Presets::writeParameterTree (processor.activeSetting(), preset), "");
    EXPECT_NE (CheckedXml::parseFile (preset), nullptr);
    preset.deleteFile();
}

TEST (CheckedXml, ReadsStateBlocksOnlyWithinTheirLimits)
{
    const std::string text = "<PARAMS><PARAM id=\"fader\" value=\"-20\"/></PARAMS>";
    const auto length = static_cast<juce::uint32> (text.size());
    // The oversized text is the short text followed by maxBytes spaces, so it is longer than the
    // limit by the short text's length.
    const auto oversized = text + std::string (CheckedXml::maxBytes, ' ');
    const struct { const char* name; juce::MemoryBlock block; bool accepted; } cases[] = {
        { "as JUCE writes it", stateBlock (text, length), true },
        { "a length past the block's end", stateBlock (text, 1u << 30), true },
        { "a negative length", stateBlock (text, 0x80000000u), false },
        { "no length", stateBlock (text, 0), false },
        { "text over the size limit", stateBlock (oversized, static_cast<juce::uint32> (oversized.size())), false },
        { "bytes past the text's length are not read", stateBlock (oversized, length), true },
        { "only the header", juce::MemoryBlock (stateBlock (text, length).getData(), 8), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (CheckedXml::parseStateBlock (c.block.getData(), c.block.getSize()) != nullptr, c.accepted) << c.name;

    auto wrongMagic = stateBlock (text, length);
    // Changing the first byte spoils the header that marks a block as JUCE's binary XML, so the
    // block must be refused.
    static_cast<char*> (wrongMagic.getData())[0] = 'X';
    EXPECT_EQ (CheckedXml::parseStateBlock (wrongMagic.getData(), wrongMagic.getSize()), nullptr);
}

// Files are read only when they are regular and small: the size is known
// before anything is read, and a device or a pipe is never opened.
TEST (CheckedXml, ReadsOnlySmallRegularFiles)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("checked-xml-files");
    // Leftovers from an earlier run are removed first, so createDirectory and mkfifo start on an
    // empty folder.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto small = folder.getChildFile ("small.xml");
    ASSERT_TRUE (small.replaceWithText ("<r/>"));
    const auto large = folder.getChildFile ("large.xml");
    ASSERT_TRUE (large.replaceWithText ("<r/>" + juce::String::repeatedString (" ", static_cast<int> (CheckedXml::maxBytes))));
    const auto pipe = folder.getChildFile ("pipe.xml");
    // mkfifo makes a named pipe. Opening one for reading waits for a writer, so the type has to be
    // known before any open.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const struct { const char* name; juce::File file; bool read; } cases[] = {
        { "small", small, true },
        { "one byte over the limit", large, false },
        { "a device", juce::File ("/dev/zero"), false },
        { "a pipe", pipe, false },
        { "a folder", folder, false },
        { "missing", folder.getChildFile ("none.xml"), false },
    };
    for (const auto& c : cases)
    {
        // The reader and the usability check must agree on every case: each file is either read
        // and usable, or neither.
        EXPECT_EQ (CheckedXml::readSmallFile (c.file).has_value(), c.read) << c.name;
        EXPECT_EQ (CheckedXml::isUsableFile (c.file), c.read) << c.name;
    }
    folder.deleteRecursively();
}
