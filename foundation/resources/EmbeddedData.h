#pragma once

/** The embedded resources of provider "BinaryData".

    The foundation only declares the provider: each plug-in (and each test
    program) links exactly one resource set from resources/, which defines it,
    so the full product and the MIDI-effect edition can carry different
    pictures under the same names while this library is built once. A program
    that links no set fails to link.
*/
namespace BinaryData
{
/** The data of the resource with this identifier ("Slider_png"), with size set
    in bytes; null and size 0 for an identifier the set does not hold.
*/
const char* getNamedResource (const char* identifier, int& size);
} // namespace BinaryData
