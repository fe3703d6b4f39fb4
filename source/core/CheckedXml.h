#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

// Every XML text the product reads (state blocks, presets, the startup
// default, the settings and layout files) comes from outside and goes through
// here before JUCE's parser sees it. That parser recurses once per nested
// element, so a crafted file of a few hundred kilobytes would overflow the
// stack; it expands entities that a document type declares, and it never
// returns from some texts. The product's own files are small, shallow and
// plain, so anything else is refused as damaged.
namespace CheckedXml
{
// The product's trees are two levels deep (a root and its values); the rest
// is margin for files of later versions.
inline constexpr int maxNestingDepth = 16;
// A preset, the startup default or a state block is about 3 KB: files and
// blocks get 300 times that. The same bound for both, since a preset reaches
// a hosted plug-in as a state block.
inline constexpr std::size_t maxBytes = 1 << 20;

// Whether JUCE's parser can be given this text, read as JUCE reads it (up to
// a zero byte, if there is one): valid UTF-8, starting with a tag, elements
// nested at most maxNestingDepth deep, no document type declaration, no
// processing instruction after the root's start and only the predefined and
// numeric entities. One pass over the text, without recursion or allocation;
// it does not check that the text is well-formed (the parser does that).
bool isPlainShallowXml (std::string_view text);

// The document element of the text, or nullptr when it is refused or is not XML.
std::unique_ptr<juce::XmlElement> parseText (std::string_view text);

// The bytes of a regular file of at most maxBytes, read no further than
// that; empty when the file is missing, of another kind, larger or unreadable.
std::optional<juce::MemoryBlock> readSmallFile (const juce::File& file);

// The document element of a file, or nullptr when it is refused or is not XML.
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

// Whether a file that JUCE reads by itself (a properties file) may be given to
// it: a regular file that readSmallFile reads and isPlainShallowXml accepts.
bool isUsableFile (const juce::File& file);

// Moves a file that exists but is refused aside, with ".damaged" appended to
// its name, for a reader that opens the file by itself (a properties file):
// it then finds none, and its next save writes afresh. True when the file is
// usable or absent afterwards.
bool setAsideIfRefused (const juce::File& file);

// The document element of a block laid out as JUCE's binary XML wrapper (a
// magic number, the text's length, the text), or nullptr when its text is
// refused or is not XML.
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, std::size_t size);
} // namespace CheckedXml
