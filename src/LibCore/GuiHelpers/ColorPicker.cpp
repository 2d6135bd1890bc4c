/*
 * Builds a colour window whose controls show one colour in several forms: a cross on a hue and
 * saturation area, a lightness slider, number boxes, a hex text and a preview. No separate colour
 * is stored; handlers read the controls, convert between HSL and RGB, and update other controls.
 * Typed values take effect on Return. Hue, saturation and lightness run from 0 to 240, while the
 * area is taken as 200 pixels wide and high. OK parses the hex text and hands that colour to the
 * callback.
 */
#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include "LibCore/GuiHelpers/Pickers.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/GuiHelpers/PickerButtons.hpp"
#include "LibCore/GuiHelpers/Theme.hpp"
#include "LibCore/Hsl.hpp"

namespace Emberlattice::Utils
{
	namespace
	{
		/// The widgets of one colour picker, looked up in its form.
		struct Widgets {
			tgui::Slider::Ptr lightness;
			tgui::Picture::Ptr area;
			// The cross's centre, measured from the area's corner, is where the current hue and
			// saturation are kept.
			tgui::Picture::Ptr cross;
			tgui::TextBox::Ptr preview;
			tgui::EditBox::Ptr hue;
			tgui::EditBox::Ptr sat;
			tgui::EditBox::Ptr light;
			// The hex text, and the only control that OK reads for the answer.
			tgui::EditBox::Ptr edit;
		};

		/// What the handlers hold: weak references, since the widgets hold the handlers. The flag is set
		/// while the picker moves its own slider, so that the slider's handler does not run in the middle
		/// of another handler (it would read the cross before that handler has moved it).
		class Picker {
		private:
			std::weak_ptr<tgui::Slider> _lightness;
			std::weak_ptr<tgui::Picture> _area;
			std::weak_ptr<tgui::Picture> _cross;
			std::weak_ptr<tgui::TextBox> _preview;
			std::weak_ptr<tgui::EditBox> _hue;
			std::weak_ptr<tgui::EditBox> _sat;
			std::weak_ptr<tgui::EditBox> _light;
			std::weak_ptr<tgui::EditBox> _edit;
			// Shared, because each handler holds its own copy of the picker and all copies must
			// see the same flag.
			std::shared_ptr<bool> _settingSlider = std::make_shared<bool>(false);

		public:
			explicit Picker(const Widgets &w) :
				_lightness(w.lightness), _area(w.area), _cross(w.cross), _preview(w.preview),
				_hue(w.hue), _sat(w.sat), _light(w.light), _edit(w.edit)
			{
			}

			/// The widgets while they all exist.
			std::optional<Widgets> lock() const
			{
				// Takes strong references first and tests them afterwards, so the widgets stay
				// alive for as long as the caller holds the result.
				Widgets w{
					this->_lightness.lock(), this->_area.lock(), this->_cross.lock(), this->_preview.lock(),
					this->_hue.lock(), this->_sat.lock(), this->_light.lock(), this->_edit.lock()
				};

				if (!w.lightness || !w.area || !w.cross || !w.preview || !w.hue || !w.sat || !w.light || !w.edit)
					return std::nullopt;
				return w;
			}

			bool settingSlider() const { return *this->_settingSlider; }

			// The value change signal fires inside setValue, so the flag has to be up for exactly
			// that call.
			void setSlider(const Widgets &w, float value) const
			{
				*this->_settingSlider = true;
				w.lightness->setValue(value);
				*this->_settingSlider = false;
			}
		};

		std::string hexText(sf::Color color)
		{
			// Room for '#', six digits and the closing NUL: (200, 40, 40) gives "#C82828".
			char text[8];

			std::snprintf(text, sizeof(text), "#%02X%02X%02X", color.r, color.g, color.b);
			return text;
		}

		// Any alpha in the text is replaced by 255, so picked colours are opaque. Text that TGUI
		// cannot read as a colour gives none.
		std::optional<sf::Color> parseColor(const sf::String &text)
		{
			try {
				tgui::Color color(text.toAnsiString());

				return sf::Color(color.getRed(), color.getGreen(), color.getBlue(), 255);
			} catch (const tgui::Exception &) {
				return std::nullopt;
			}
		}

		/// The number at the start of a box's text, as std::stoul reads it; none when absent or above 240.
		std::optional<unsigned char> readBox(const sf::String &text)
		{
			try {
				// Trailing text is ignored, so "12px" reads as 12, while "241" is refused. Text
				// without a number and numbers too large for the type both throw kinds of
				// std::logic_error.
				unsigned long value = std::stoul(text.toAnsiString(), nullptr, 10);

				if (value <= 240)
					return static_cast<unsigned char>(value);
			} catch (const std::logic_error &) {
			}
			return std::nullopt;
		}

		// With the area at x 10 and a cross 10 wide at x 88, the centre is 88 + 5 - 10 = 83.
		sf::Vector2f crossCentre(const Widgets &w)
		{
			return w.cross->getPosition() + w.cross->getSize() * 0.5f - w.area->getPosition();
		}

		// Scales 200 pixels to 240 steps and drops the fraction: 83 gives 99.6, so 99. The centre
		// must lie within the area for the result to fit the range.
		unsigned char hueFromCross(const Widgets &w)
		{
			return static_cast<unsigned char>(crossCentre(w).x * 240 / 200);
		}

		// Runs upwards, with full saturation at the top: y 0 gives 240, y 50 gives 180 and y 200
		// gives 0.
		unsigned char saturationFromCross(const Widgets &w)
		{
			return static_cast<unsigned char>(240 - crossCentre(w).y * 240 / 200);
		}

		unsigned char lightnessFromSlider(const Widgets &w)
		{
			return static_cast<unsigned char>(w.lightness->getValue());
		}

		// Goes from hue to pixels in whole numbers, then shifts by half the cross so that its
		// centre marks the hue. Hue 100 gives 20000 / 240 = 83.
		float crossX(const Widgets &w, unsigned char h)
		{
			return static_cast<float>(h * 200 / 240) + w.area->getPosition().x - w.cross->getSize().x * 0.5f;
		}

		void placeCross(const Widgets &w, unsigned char h, unsigned char s)
		{
			w.cross->setPosition(
				crossX(w, h),
				static_cast<float>((240 - s) * 200 / 240) + w.area->getPosition().y - w.cross->getSize().y * 0.5f
			);
		}

		// Keeps the fraction that placeCross drops: hue 100 puts the centre at 83.33 instead of
		// 83.
		void placeCrossExactly(const Widgets &w, unsigned char h, unsigned char s)
		{
			w.cross->setPosition(
				h * 200.f / 240 + w.area->getPosition().x - w.cross->getSize().x * 0.5f,
				(240 - s) * 200.f / 240 + w.area->getPosition().y - w.cross->getSize().y * 0.5f
			);
		}

		void showPreview(const Widgets &w, const std::string &hex)
		{
			if (auto color = parseColor(hex))
				w.preview->getRenderer()->setBackgroundColor(*color);
		}

		/// The slider's track shows the lightness from 240 (top) to 0 (bottom) of the hue and saturation.
		void paintTrack(const Widgets &w, HSLColor hsl)
		{
			auto size = w.lightness->getSize();
			auto width = static_cast<unsigned>(size.x);
			auto height = static_cast<unsigned>(size.y);

			// An image without pixels has no track to show, and a zero height would also leave no
			// rows to divide by.
			if (width == 0 || height == 0)
				return;

			sf::Image image;

			image.create(width, height, sf::Color::Black);
			for (unsigned i = 0; i < height; i++) {
				// In a track 120 high, row 0 has lightness 240, row 60 has 120 and the last row
				// has 2.
				auto color = HSLtoRGB({hsl.h, hsl.s, static_cast<unsigned char>(240 - i * 240 / height)});

				for (unsigned x = 0; x < width; x++)
					image.setPixel(x, i, color);
			}
			w.lightness->getRenderer()->setTextureTrack(tgui::Texture(image));
		}

		void setNumbers(const Widgets &w, HSLColor hsl)
		{
			w.hue->setText(std::to_string(hsl.h));
			w.sat->setText(std::to_string(hsl.s));
			w.light->setText(std::to_string(hsl.l));
		}

		// Takes hue and saturation from the mouse and lightness from the slider. The slider itself
		// is not moved, so no flag is needed here.
		void onArea(const Picker &picker, sf::Vector2f pos)
		{
			auto w = picker.lock();

			if (!w)
				return;
			// Clamping keeps both results within 0 to 240, which the casts to a byte rely on.
			pos.x = std::clamp(pos.x, 0.f, 200.f);
			pos.y = std::clamp(pos.y, 0.f, 200.f);

			HSLColor hsl{static_cast<unsigned char>(pos.x * 240 / 200), static_cast<unsigned char>(240 - pos.y * 240 / 200), lightnessFromSlider(*w)};
			auto hex = hexText(HSLtoRGB(hsl));

			w->hue->setText(std::to_string(hsl.h));
			w->sat->setText(std::to_string(hsl.s));
			placeCross(*w, hsl.h, hsl.s);
			w->edit->setText(hex);
			showPreview(*w, hex);
			paintTrack(*w, hsl);
		}

		// Runs when the user moves the slider. The track is not repainted, because it depends only
		// on hue and saturation.
		void onLightness(const Picker &picker)
		{
			auto w = picker.lock();

			if (!w || picker.settingSlider())
				return;

			HSLColor hsl{hueFromCross(*w), saturationFromCross(*w), lightnessFromSlider(*w)};
			auto color = HSLtoRGB(hsl);

			w->preview->getRenderer()->setBackgroundColor(color);
			w->edit->setText(hexText(color));
			// Puts the slider on the whole number that was used for the colour; the flag keeps
			// this from starting the handler again.
			picker.setSlider(*w, hsl.l);
			w->light->setText(std::to_string(hsl.l));
		}

		void onHex(const Picker &picker)
		{
			auto w = picker.lock();

			if (!w)
				return;

			auto text = w->edit->getText();

			// A longer text is cut to the length of "#RRGGBB" and takes effect only at the next
			// Return. A shorter one is left as it is.
			if (text.getSize() > 7) {
				w->edit->setText(text.substring(0, 7));
				return;
			}
			if (text.getSize() < 7)
				return;

			auto color = parseColor(text);

			if (!color)
				return;

			auto hsl = RGBtoHSL(*color);

			picker.setSlider(*w, hsl.l);
			setNumbers(*w, hsl);
			placeCrossExactly(*w, hsl.h, hsl.s);
			paintTrack(*w, hsl);
		}

		void onHue(const Picker &picker)
		{
			auto w = picker.lock();

			if (!w)
				return;

			auto value = readBox(w->hue->getText());

			// An unusable entry resets the box to 0 but leaves the colour and the other controls
			// alone.
			if (!value) {
				w->hue->setText("0");
				return;
			}

			HSLColor hsl{*value, saturationFromCross(*w), lightnessFromSlider(*w)};
			auto hex = hexText(HSLtoRGB(hsl));

			// Moves the cross sideways only, so the saturation kept in its height does not pass
			// through rounding.
			w->cross->setPosition(crossX(*w, *value), w->cross->getPosition().y);
			w->edit->setText(hex);
			showPreview(*w, hex);
			paintTrack(*w, hsl);
		}

		void onSaturation(const Picker &picker)
		{
			auto w = picker.lock();

			if (!w)
				return;

			auto value = readBox(w->sat->getText());

			if (!value) {
				w->sat->setText("0");
				return;
			}

			HSLColor hsl{hueFromCross(*w), *value, lightnessFromSlider(*w)};
			auto hex = hexText(HSLtoRGB(hsl));

			placeCross(*w, hsl.h, hsl.s);
			w->edit->setText(hex);
			showPreview(*w, hex);
			paintTrack(*w, hsl);
		}

		void onLightnessBox(const Picker &picker)
		{
			auto w = picker.lock();

			if (!w)
				return;

			auto value = readBox(w->light->getText());

			if (!value) {
				w->light->setText("0");
				return;
			}

			HSLColor hsl{hueFromCross(*w), saturationFromCross(*w), *value};
			auto hex = hexText(HSLtoRGB(hsl));

			// Set under the flag, so onLightness does not run and this handler alone updates the
			// hex text and preview.
			picker.setSlider(*w, *value);
			w->edit->setText(hex);
			showPreview(*w, hex);
		}

		void onPreset(const Picker &picker, const std::weak_ptr<tgui::Button> &weakButton)
		{
			auto w = picker.lock();
			auto button = weakButton.lock();

			if (!w || !button)
				return;

			// A preset's colour is simply its button's background, so the form decides which
			// presets exist.
			tgui::Color background = button->getSharedRenderer()->getBackgroundColor();
			sf::Color color(background.getRed(), background.getGreen(), background.getBlue(), 255);
			auto hsl = RGBtoHSL(color);

			// The numbers and cross come from the HSL conversion, but the hex text below takes the
			// button's own colour, so rounding in the conversion does not change what OK delivers.
			picker.setSlider(*w, hsl.l);
			setNumbers(*w, hsl);
			placeCross(*w, hsl.h, hsl.s);
			w->edit->setText(hexText(color));
			w->preview->getRenderer()->setBackgroundColor(background);
		}
	}

	tgui::ChildWindow::Ptr makeColorPickWindow(tgui::Gui &gui, const std::function<void (sf::Color)> &callback, sf::Color color)
	{
		auto window = openWindowWithFocus(gui, 490, 370);

		window->loadWidgetsFromFile("assets/gui/color.gui");
		window->setTitle("Pick color");

		Widgets w{
			window->get<tgui::Slider>("Lightness"),
			window->get<tgui::Picture>("SatHue"),
			window->get<tgui::Picture>("Cross"),
			window->get<tgui::TextBox>("Preview"),
			window->get<tgui::EditBox>("Hue"),
			window->get<tgui::EditBox>("Sat"),
			window->get<tgui::EditBox>("Light"),
			window->get<tgui::EditBox>("Edit"),
		};
		Picker picker(w);

		// A form without every control gives a window that only closes.
		if (picker.lock()) {
			for (auto &name : window->getWidgetNames()) {
				// Presets are found by name prefix, so a button named "Button7" counts while "OK"
				// and "Cancel" do not.
				if (name.substring(0, 6) != "Button")
					continue;
				// The button holds this handler, so capturing it strongly would form a cycle and
				// keep it alive.
				if (auto button = window->get<tgui::Button>(name.toAnsiString()))
					button->connect("Clicked", [picker, weak = std::weak_ptr<tgui::Button>(button)] { onPreset(picker, weak); });
			}
			w.lightness->connect("ValueChanged", [picker] { onLightness(picker); });
			w.edit->connect("ReturnKeyPressed", [picker] { onHex(picker); });
			w.hue->connect("ReturnKeyPressed", [picker] { onHue(picker); });
			w.sat->connect("ReturnKeyPressed", [picker] { onSaturation(picker); });
			w.light->connect("ReturnKeyPressed", [picker] { onLightnessBox(picker); });

			auto hsl = RGBtoHSL(color);
			// Taken from the given colour rather than from the HSL values, so OK without any
			// change returns the same red, green and blue.
			auto hex = hexText(color);

			picker.setSlider(w, hsl.l);
			setNumbers(w, hsl);
			placeCross(w, hsl.h, hsl.s);
			w.edit->setText(hex);
			showPreview(w, hex);
			paintTrack(w, hsl);
			// Lets a press on the cross reach the area beneath it.
			w.cross->ignoreMouseEvents(true);
			w.area->connect("MousePressed", [picker](sf::Vector2f pos) { onArea(picker, pos); });
			w.area->connect("MouseReleased", [picker](sf::Vector2f pos) { onArea(picker, pos); });
		}

		// The window owns the OK button and its handler, so the handler may hold the window only
		// weakly.
		auto weakWindow = std::weak_ptr<tgui::ChildWindow>(window);

		closeOnClick(window, "Cancel");
		if (auto ok = window->get<tgui::Button>("OK"))
			ok->connect("Clicked", [weakWindow, picker, callback] {
				auto window = weakWindow.lock();
				auto w = picker.lock();

				if (!window || !w)
					return;

				auto chosen = parseColor(w->edit->getText());

				// A text that names no colour delivers nothing; the window stays open to mend it.
				if (!chosen)
					return;
				// The callback runs while the window is still open; without one, OK just closes
				// it.
				if (callback)
					callback(*chosen);
				window->close();
			});
		return window;
	}
}
