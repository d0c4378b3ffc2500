/*
 * Builds the about view from fixed labels and links, and positions them. The constructor makes
 * every child at once: the version text with the plug-in format, the credit list, the manual link
 * that calls the replaceable openLink, three links that carry their own targets, and the
 * background drawing. resized() places each child by its rectangle on the 942 x 390 design frame,
 * as a share of the current bounds. mouseDown hands any click that reaches this component to the
 * stored action.
 */
#include "CreditsWindow.h"

#include "EditorDesign.h"
#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/FractionalLayout.h"
#include "gui/toolkit/Palette.h"
#include "foundation/platform/Platform.h"
#include "foundation/resources/ProductInfo.h"

namespace VC
{

namespace
{
    constexpr float labelHeightFactor = 0.6f;
    const juce::Colour textColour (Palette::softGrey);
    const juce::Colour linkHoverColour (0xff999999);

    juce::Font embeddedFont (const char* fileName, int styleFlags = juce::Font::plain)
    {
        // Every label uses the palette's text height; only the style, plain or underlined,
        // differs.
        return Fonts::embedded (fileName, Palette::textHeight).withStyle (styleFlags);
    }

    // Each role with the maker who filled it.
    juce::StringArray makeCreditLines()
    {
        // The maker is fetched once, so all five lines name the same maker.
        const auto maker = Zel::getMakerName();
        return { "Concept & Design : " + maker,
                 "Software Developers : " + maker,
                 "Technical Consultant : " + maker,
                 "GUI Design : " + maker,
                 "Presets Design : " + maker };
    }

    /** A child's place on the 942 x 390 design frame. */
    struct Placement
    {
        int x, y, w, h;
    };

    // The background covers the whole design frame, so it fills the view at any size.
    constexpr Placement backgroundPlace { 0, 0, EditorDesign::width, EditorDesign::panelHeight };
    constexpr Placement versionPlace { 292, 97, 330, 34 };
    constexpr Placement creditListPlace { 128, 136, 641, 158 };
    // The manual link, the separators, the learning link and the website link share one row at y
    // 298, each starting where the one before ends or a little after: 279 + 111 = 390, where the
    // first separator begins.
    constexpr Placement manualPlace { 279, 298, 111, 34 };
    constexpr Placement separator1Place { 390, 298, 5, 34 };
    constexpr Placement learnPlace { 399, 298, 154, 34 };
    constexpr Placement separator2Place { 556, 298, 5, 34 };
    constexpr Placement websitePlace { 565, 298, 66, 34 };
    constexpr Placement supportPlace { 266, 342, 382, 34 };

    void place (juce::Component& child, const Placement& p, juce::Rectangle<float> area)
    {
        const auto designWidth = (float) EditorDesign::width;
        const auto designHeight = (float) EditorDesign::panelHeight;
        // Design units become shares before getProportion: versionPlace gives x 292/942 ≈ 0.31 and
        // y 97/390 ≈ 0.249 of the area.
        setFractionalBounds (child, area.getProportion (juce::Rectangle<float> ((float) p.x / designWidth, (float) p.y / designHeight,
                                                                                (float) p.w / designWidth, (float) p.h / designHeight)));
    }
} // namespace

// openLink starts as the platform's opener. The manual link's lambda reads it at click time, so a
// replacement made after construction takes effect. creditLines is declared before creditList, so
// the list is built from filled lines.
CreditsWindow::CreditsWindow (juce::String formatName, std::function<void()> clickAction)
    : openLink (Zel::Platform::openLinkOrFolder)
    , creditLines (makeCreditLines())
    , versionLabel ("Version : " + Zel::getProductVersion() + " " + formatName, labelHeightFactor,
                    juce::Justification::centred, textColour, embeddedFont (Palette::mediumFont))
    , creditList (creditLines)
    , manualLink (
          "Open Manual", [this] {
              // A cleared openLink makes the link do nothing, instead of calling an empty
              // std::function, which would throw.
              if (openLink != nullptr)
                  openLink (Zel::ProductLinks::manualPage);
          },
          labelHeightFactor, juce::Justification::centred, embeddedFont (Palette::boldFont, juce::Font::underlined), textColour, linkHoverColour)
    , separator1 ("|", labelHeightFactor, juce::Justification::centred, textColour, embeddedFont (Palette::boldFont))
    , learnLink ("Learn Veltro Chords", Zel::ProductLinks::learnPage, labelHeightFactor, juce::Justification::centred, embeddedFont (Palette::boldFont, juce::Font::underlined), textColour, linkHoverColour)
    , separator2 ("|", labelHeightFactor, juce::Justification::centred, textColour, embeddedFont (Palette::boldFont))
    , websiteLink ("Website", Zel::ProductLinks::website, labelHeightFactor, juce::Justification::centred, embeddedFont (Palette::boldFont, juce::Font::underlined), textColour, linkHoverColour)
    , supportLink ("Tech Support : " + juce::String (Zel::ProductLinks::supportAddress), "mailto:" + juce::String (Zel::ProductLinks::supportAddress), labelHeightFactor, juce::Justification::centred, embeddedFont (Palette::boldFont), textColour, textColour)
    , background ("MainFrameCredits.svg")
    , onClick (std::move (clickAction))
{
    setName ("CreditsWindow");
    setHelpText ({});

    // Back to front: the drawing lies behind everything.
    for (auto* child : std::initializer_list<juce::Component*> { &background, &versionLabel, &creditList, &manualLink, &separator1,
                                                                 &learnLink, &separator2, &websiteLink, &supportLink })
        addAndMakeVisible (child);
}

CreditsWindow::~CreditsWindow() = default;

void CreditsWindow::mouseDown (const juce::MouseEvent&)
{
    // The action replaces this view: the function must outlive it.
    if (auto click = onClick)
        click();
}

void CreditsWindow::resized()
{
    const auto area = getLocalBounds().toFloat();
    place (background, backgroundPlace, area);
    place (versionLabel, versionPlace, area);
    place (creditList, creditListPlace, area);
    place (manualLink, manualPlace, area);
    place (separator1, separator1Place, area);
    place (learnLink, learnPlace, area);
    place (separator2, separator2Place, area);
    place (websiteLink, websitePlace, area);
    place (supportLink, supportPlace, area);
}

} // namespace VC
