/*
 * Drives the colour and slider windows through clicks and typed keys, and reads the results back
 * from the named widgets of their forms. In the colour window the number boxes, hexadecimal box,
 * cross, lightness slider, its track and the preview all show one colour, so most tests change one
 * of them and check the others. Values reach the caller's callback only through the OK button;
 * every other way of closing tested here must deliver nothing. Hue, saturation and lightness run
 * from 0 to 240, while the area and the track measure 200 pixels.
 */
#include <optional>
#include <gtest/gtest.h>
#include "LibCore/GuiHelpers/GuiFixture.hpp"
#include "LibCore/Os/Display.hpp"
#include "LibCore/GuiHelpers/Pickers.hpp"
#include "LibCore/Hsl.hpp"
#include "TestUtils.hpp"

using namespace Emberlattice;
using namespace GuiEvents;

namespace
{
	// Adds access by widget name to the Gui fixture. The names are those of the form files, so
	// renaming a widget there breaks these tests.
	class PickerFixture : public GuiFixture {
	protected:

		template<typename T>
		std::shared_ptr<T> widget(const std::string &name)
		{
			auto found = this->gui.get<T>(name);

			// The lookup gives null for a missing name as well as for a wrong type; the message
			// tells which widget was wanted.
			EXPECT_NE(found, nullptr) << name;
			return found;
		}

		/// Replaces a box's text by typing, as a user would; Return only when asked.
		void typeInto(const std::string &box, const std::string &text, bool pressReturn = true)
		{
			this->clickOn(this->widget<tgui::EditBox>(box));
			// Selecting the whole text and deleting it is needed because a click only places the
			// caret, and typing would add to the old text.
			this->gui.handleEvent(key(sf::Keyboard::A, true));
			this->gui.handleEvent(key(sf::Keyboard::Delete));
			type(this->gui, text);
			if (pressReturn)
				this->gui.handleEvent(key(sf::Keyboard::Return));
		}

		std::string text(const std::string &box)
		{
			return this->widget<tgui::EditBox>(box)->getText().toAnsiString();
		}
	};

	// Opens the colour window before each test with an orange of alpha 60. The callback appends to
	// a vector, so tests can check how often it ran as well as what it got.
	class ColorPicker : public PickerFixture {
	protected:
		std::vector<sf::Color> delivered;
		// A strong reference: a test that checks whether the window is freed has to reset it
		// first.
		tgui::ChildWindow::Ptr window;

		void SetUp() override
		{
			GuiFixture::SetUp();
			// The skip in the base SetUp returns only from that function, so without this check
			// the window would be opened with no display.
			if (this->IsSkipped())
				return;
			this->window = Utils::makeColorPickWindow(this->gui, [this](sf::Color c) { this->delivered.push_back(c); }, sf::Color(255, 128, 0, 60));
		}

		/// Hue, saturation and lightness texts, the hexadecimal text and the slider, as one line.
		std::string shown()
		{
			return this->text("Hue") + " " + this->text("Sat") + " " + this->text("Light") + " " + this->text("Edit") + " " +
				std::to_string(static_cast<int>(this->widget<tgui::Slider>("Lightness")->getValue()));
		}

		// Centre of the cross relative to the area's top left corner. Hue grows with x, while
		// saturation 240 is at y = 0 and saturation 0 at y = 200.
		sf::Vector2f crossCentre()
		{
			auto cross = this->widget<tgui::Picture>("Cross");

			return cross->getPosition() + cross->getSize() * 0.5f - this->widget<tgui::Picture>("SatHue")->getPosition();
		}

		sf::Color previewColor()
		{
			return this->widget<tgui::TextBox>("Preview")->getSharedRenderer()->getBackgroundColor();
		}

		sf::Color trackTop()
		{
			auto texture = this->widget<tgui::Slider>("Lightness")->getSharedRenderer()->getTextureTrack();

			// The track is a texture, so it has to be copied back into an image before a pixel can
			// be read.
			return texture.getData()->copyToImage().getPixel(0, 0);
		}

		sf::Color trackPixel(unsigned y)
		{
			auto texture = this->widget<tgui::Slider>("Lightness")->getSharedRenderer()->getTextureTrack();

			return texture.getData()->copyToImage().getPixel(0, y);
		}
	};
}

TEST_F(ColorPicker, ShowsTheInitialColour)
{
	EXPECT_EQ(this->window->getTitle(), "Pick color");
	EXPECT_EQ(this->window->getSize(), sf::Vector2f(490, 370));
	// Orange has a hue of about 30 degrees, and 30 * 240 / 360 = 20. It is fully saturated at half
	// lightness, hence 240 and 120.
	EXPECT_EQ(this->shown(), "20 240 120 #FF8000 120");
	// 20 * 200 / 240 = 16.67, of which only the whole pixels count here.
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(16, 0));
	EXPECT_EQ(this->previewColor(), sf::Color(255, 128, 0));
	EXPECT_TRUE(this->widget<tgui::Picture>("Cross")->isIgnoringMouseEvents());
	// The track runs from white at the top down to black, through the hue of the colour.
	EXPECT_EQ(this->trackTop(), sf::Color::White);
	// Row y shows lightness 240 - y * 240 / 200 in whole numbers: row 199 gives 240 - 238 = 2, and
	// row 100 gives 120.
	EXPECT_EQ(this->trackPixel(199), Utils::HSLtoRGB({20, 240, 2}));
	EXPECT_EQ(this->trackPixel(100), Utils::HSLtoRGB({20, 240, 120}));
}

TEST_F(ColorPicker, PresetButtonsSelectTheirColour)
{
	this->clickOn(this->widget<tgui::Button>("Button6"));
	EXPECT_EQ(this->shown(), "0 240 120 #FF0000 120");
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(0, 0));
	EXPECT_EQ(this->previewColor(), sf::Color(255, 0, 0));
	this->clickOn(this->widget<tgui::Button>("Button14"));
	EXPECT_EQ(this->shown(), "160 240 120 #0000FF 120");
	this->clickOn(this->widget<tgui::Button>("Button3"));
	// A grey has no saturation and gets hue 0, so the cross goes to the bottom left corner. Its
	// lightness is 192 * 240 / 255 = 180.7, cut to 180.
	EXPECT_EQ(this->shown(), "0 0 180 #C0C0C0 180");
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(0, 200));
}

TEST(ColorPickerForm, OnlyNamesStartingWithButtonArePresets)
{
	if (!Os::hasDisplay())
		GTEST_SKIP() << "no display";

	// The test needs a form with extra buttons, so it works on a copy of the assets in a temporary
	// directory and leaves the real form alone.
	TestUtils::TempDir dir;
	auto form = TestUtils::readFile("assets/gui/color.gui");

	std::filesystem::create_directories(dir.path() / "assets");
	std::filesystem::copy("assets/gui", dir.path() / "assets" / "gui", std::filesystem::copy_options::recursive);
	form += R"(
Button.Button { Position = (300, 250); Size = (10, 10); Renderer { BackgroundColor = #112233; } }
Button.ButtonLast { Position = (320, 250); Size = (10, 10); Renderer { BackgroundColor = #445566; } }
Button.Butto { Position = (340, 250); Size = (10, 10); Renderer { BackgroundColor = #778899; } }
Button.MyButton { Position = (360, 250); Size = (10, 10); Renderer { BackgroundColor = #AABBCC; } }
)";
	TestUtils::writeFile(dir.file("assets/gui/color.gui"), form);

	auto cwd = std::filesystem::current_path();
	tgui::Gui gui;

	setGuiArea(gui);
	// The picker finds its form by a relative path, so the working directory must point at the
	// copy while the window is made. It is set back at once, as the other tests load their assets
	// in the same way.
	std::filesystem::current_path(dir.path());
	auto window = Utils::makeColorPickWindow(gui, nullptr, sf::Color::Black);
	std::filesystem::current_path(cwd);

	// The order matters: the last two buttons are no presets, so clicking them must leave the
	// colour that "ButtonLast" selected.
	std::vector<std::pair<std::string, std::string>> cases = {
		{"Button", "#112233"}, {"ButtonLast", "#445566"}, {"Butto", "#445566"}, {"MyButton", "#445566"},
	};

	for (auto &[name, hex] : cases) {
		auto button = gui.get<tgui::Button>(name);
		auto p = button->getAbsolutePosition() + sf::Vector2f(5, 5);

		click(gui, static_cast<int>(p.x), static_cast<int>(p.y));
		EXPECT_EQ(gui.get<tgui::EditBox>("Edit")->getText().toAnsiString(), hex) << name;
	}
}

TEST_F(ColorPicker, NumberBoxesRejectBadTextOnReturnOnly)
{
	// Kept for the comparison at the end, because the number boxes lose their texts on the way.
	auto before = this->shown();

	// Typing without Return changes nothing else.
	this->typeInto("Hue", "200", false);
	this->typeInto("Sat", "10", false);
	EXPECT_EQ(this->text("Edit"), "#FF8000");

	// One above the limit, no number, nothing at all, a negative number and one too large for an
	// integer type. Return resets the box to "0", but that 0 is not applied: colour and cross
	// stay.
	for (std::string bad : {"241", "abc", "", "-5", "99999999999999999999"}) {
		this->typeInto("Hue", bad);
		EXPECT_EQ(this->text("Hue"), "0") << bad;
		EXPECT_EQ(this->text("Edit"), "#FF8000") << bad;
		EXPECT_EQ(this->crossCentre(), sf::Vector2f(16, 0)) << bad;
	}
	for (std::string box : {"Sat", "Light"}) {
		this->typeInto(box, "300");
		EXPECT_EQ(this->text(box), "0") << box;
		EXPECT_EQ(this->text("Edit"), "#FF8000") << box;
	}
	// The three number boxes now read "0", so only the part from the hexadecimal text on, which
	// includes the slider's value, can be compared.
	EXPECT_EQ(before.substr(before.find('#')), this->shown().substr(this->shown().find('#')));
}

TEST_F(ColorPicker, NumberBoxesApplyOnReturn)
{
	// Text after the leading number is accepted. Hue 80 puts the cross at 80 * 200 / 240 = 66.67,
	// cut to 66.
	this->typeInto("Hue", "80 degrees");
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(66, 0));
	// The saturation is read back from the cross, as its centre shows it.
	EXPECT_EQ(this->text("Edit"), "#00FF00");
	EXPECT_EQ(this->previewColor(), sf::Color(0, 255, 0));
	EXPECT_EQ(this->trackPixel(100), Utils::HSLtoRGB({80, 240, 120}));

	// The hue read back from the cross is 79 (66 pixels), which places the cross one pixel left.
	this->typeInto("Sat", "0");
	// Hue 79 gives 79 * 200 / 240 = 65.8, cut to 65, and saturation 0 is the bottom edge.
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(65, 200));
	// Without saturation only the lightness counts: 120 * 255 / 240 = 127.5, cut to 127, which is
	// 7F.
	EXPECT_EQ(this->text("Edit"), "#7F7F7F");

	this->typeInto("Light", "240");
	EXPECT_EQ(this->widget<tgui::Slider>("Lightness")->getValue(), 240);
	EXPECT_EQ(this->text("Edit"), "#FFFFFF");
	EXPECT_EQ(this->text("Light"), "240");
}

TEST_F(ColorPicker, HexBoxCutsToSevenThenApplies)
{
	this->typeInto("Edit", "#00FF00AA");
	EXPECT_EQ(this->text("Edit"), "#00FF00");
	// The Return sent by typeInto has only shortened the text; the number boxes keep the old
	// colour until the second Return below.
	EXPECT_EQ(this->shown(), "20 240 120 #00FF00 120");
	this->gui.handleEvent(key(sf::Keyboard::Return));
	EXPECT_EQ(this->shown(), "80 240 120 #00FF00 120");
	// Here the cross keeps its fraction, 66.67, whereas a hue typed into the number box places it
	// at 66.
	EXPECT_FLOAT_EQ(this->crossCentre().x, 80 * 200.f / 240);

	// Shorter texts and texts that name no colour change nothing.
	for (std::string text : {"#0000F", "#GGGGGG"}) {
		this->typeInto("Edit", text);
		// The refused text stays in the box, while numbers and slider keep the values of the last
		// valid colour.
		EXPECT_EQ(this->shown(), "80 240 120 " + text + " 120");
	}

	this->typeInto("Edit", "#804020");
	// For 128, 64, 32 the lightness is 80 * 240 / 255 = 75.3 and the saturation 96 / 160 * 240 =
	// 144. The hue is 20 degrees, or 13.3 on this scale; fractions are cut.
	EXPECT_EQ(this->shown(), "13 144 75 #804020 75");
}

TEST_F(ColorPicker, AreaAndSliderPickTheColour)
{
	auto area = this->widget<tgui::Picture>("SatHue");

	// x = 100 gives hue 100 * 240 / 200 = 120, and y = 50 gives saturation 240 - 60 = 180.
	this->clickOn(area, {100, 50});
	EXPECT_EQ(this->text("Hue"), "120");
	EXPECT_EQ(this->text("Sat"), "180");
	EXPECT_EQ(this->crossCentre(), sf::Vector2f(100, 50));
	EXPECT_EQ(this->text("Edit"), "#1FDFDF");
	EXPECT_EQ(this->previewColor(), Utils::HSLtoRGB({120, 180, 120}));
	EXPECT_EQ(this->trackPixel(100), Utils::HSLtoRGB({120, 180, 120}));

	// A press on the slider's top end selects lightness 240 (white), keeping the hue and saturation.
	auto slider = this->widget<tgui::Slider>("Lightness");

	this->clickOn(slider, {slider->getSize().x / 2, 0});
	EXPECT_EQ(this->text("Light"), "240");
	EXPECT_EQ(this->text("Edit"), "#FFFFFF");
	EXPECT_EQ(this->text("Hue"), "120");
}

TEST_F(ColorPicker, OkDeliversTheHexColourOnce)
{
	this->typeInto("Edit", "#123456");
	this->clickOn(this->widget<tgui::Button>("OK"));
	ASSERT_EQ(this->delivered.size(), 1U);
	// The colour arrives opaque: the alpha of 60 that the window was opened with is not handed on.
	EXPECT_EQ(this->delivered[0], sf::Color(0x12, 0x34, 0x56, 255));
	EXPECT_TRUE(this->gui.getWidgets().empty());
}

TEST_F(ColorPicker, OtherWaysOfClosingDeliverNothing)
{
	std::vector<std::function<void ()>> closers = {
		[this] { this->clickOn(this->widget<tgui::Button>("Cancel")); },
		[this] { this->gui.handleEvent(key(sf::Keyboard::Escape)); },
		[this] { click(this->gui, 3, 3); },
	};

	for (size_t i = 0; i < closers.size(); i++) {
		// The first round uses the window that SetUp opened; later rounds need a new one because
		// the last was closed.
		if (i > 0)
			this->window = Utils::makeColorPickWindow(this->gui, [this](sf::Color c) { this->delivered.push_back(c); }, sf::Color::Red);

		std::weak_ptr<tgui::ChildWindow> weak = this->window;

		// The fixture's own reference would keep the closed window alive and make the check for
		// expiry fail.
		this->window.reset();
		closers[i]();
		EXPECT_TRUE(this->gui.getWidgets().empty()) << i;
		EXPECT_TRUE(weak.expired()) << i;
	}
	EXPECT_TRUE(this->delivered.empty());
}

TEST_F(PickerFixture, EmptyCallbackStillCloses)
{
	// Callers may pass no callback; the confirming button must then skip the call and still close
	// the window.
	Utils::makeColorPickWindow(this->gui, nullptr, sf::Color::Red);
	this->clickOn(this->widget<tgui::Button>("OK"));
	EXPECT_TRUE(this->gui.getWidgets().empty());
	Utils::makeSliderWindow(this->gui, nullptr, 1, 0, 2, 1);
	this->clickOn(this->widget<tgui::Button>("Ok"));
	EXPECT_TRUE(this->gui.getWidgets().empty());
}

TEST_F(PickerFixture, SliderWindowShowsAndDeliversItsValue)
{
	std::vector<float> delivered;
	auto window = Utils::makeSliderWindow(this->gui, [&delivered](float v) { delivered.push_back(v); }, 5, 1, 10, 1);
	auto slider = this->widget<tgui::Slider>("Slider");
	auto label = this->widget<tgui::Label>("Nb");

	EXPECT_EQ(window->getSize(), sf::Vector2f(260, 80));
	EXPECT_EQ(slider->getMinimum(), 1);
	EXPECT_EQ(slider->getMaximum(), 10);
	EXPECT_EQ(label->getText(), "5");
	// One pixel inside the right end, which the slider rounds to its maximum of 10.
	this->clickOn(slider, {slider->getSize().x - 1, slider->getSize().y / 2});
	EXPECT_EQ(label->getText(), "10");
	// A value set from code has to update the label as well, not just one chosen with the mouse.
	slider->setValue(3);
	EXPECT_EQ(label->getText(), "3");
	this->clickOn(this->widget<tgui::Button>("Ok"));
	// The slider went through 10 and 3, yet only the value present at the click on "Ok" is
	// delivered, and only once.
	EXPECT_EQ(delivered, std::vector<float>{3});
	EXPECT_TRUE(this->gui.getWidgets().empty());

	// The label drops needless decimals, but must not strip the zeros of a whole number such as
	// 100 below.
	Utils::makeSliderWindow(this->gui, nullptr, 0.5, 0, 1, 0);
	EXPECT_EQ(this->widget<tgui::Label>("Nb")->getText(), "0.5");
	// Takes the previous window away, so that the name "Nb" finds the label of the next one.
	this->gui.removeAllWidgets();
	Utils::makeSliderWindow(this->gui, nullptr, 100, 0, 1000, 0);
	EXPECT_EQ(this->widget<tgui::Label>("Nb")->getText(), "100");
}

TEST_F(PickerFixture, SliderWindowClosedOtherwiseDeliversNothing)
{
	std::vector<float> delivered;
	std::vector<std::function<void (const tgui::ChildWindow::Ptr &)>> closers = {
		[this](auto &) { this->clickOn(this->widget<tgui::Button>("Cancel")); },
		[this](auto &) { this->gui.handleEvent(key(sf::Keyboard::Escape)); },
		[this](auto &) { click(this->gui, 3, 3); },
		[](auto &window) { window->close(); },
	};

	for (size_t i = 0; i < closers.size(); i++) {
		// Each round opens its own window, since the closer before has removed the last one
		// together with its panel.
		closers[i](Utils::makeSliderWindow(this->gui, [&delivered](float v) { delivered.push_back(v); }, 5, 1, 10, 1));
		EXPECT_TRUE(this->gui.getWidgets().empty()) << i;
	}
	EXPECT_TRUE(delivered.empty());
}
