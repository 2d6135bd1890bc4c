/*
 * Fills a modal window from a form file and wires its named widgets: slider changes rewrite the
 * label, and Ok reads the slider when clicked. The handlers lock weak references, so they do not
 * keep the window alive.
 */
#include <sstream>
#include "LibCore/GuiHelpers/Pickers.hpp"
#include "LibCore/GuiHelpers/ModalWindow.hpp"
#include "LibCore/GuiHelpers/PickerButtons.hpp"
#include "LibCore/GuiHelpers/Theme.hpp"
#include "LibCore/Hsl.hpp"

namespace Emberlattice::Utils
{
	namespace
	{
		// Stream formatting drops trailing zeros: 3 gives "3", where std::to_string would give
		// "3.000000".
		sf::String valueText(float value)
		{
			std::ostringstream stream;

			stream << value;
			return stream.str();
		}
	}

	tgui::ChildWindow::Ptr makeSliderWindow(tgui::Gui &gui, const std::function<void (float)> &callback, float value, float minimum, float maximum, float step)
	{
		auto window = openWindowWithFocus(gui, 260, 80);

		window->loadWidgetsFromFile("assets/gui/slider.gui");

		auto slider = window->get<tgui::Slider>("Slider");
		auto label = window->get<tgui::Label>("Nb");
		auto weakWindow = std::weak_ptr<tgui::ChildWindow>(window);
		auto weakSlider = std::weak_ptr<tgui::Slider>(slider);

		if (!slider || !label)
			return window;
		// The range goes in before the value, because setValue() clamps to the range in force at
		// that moment.
		slider->setMinimum(minimum);
		slider->setMaximum(maximum);
		slider->setStep(step);
		slider->setValue(value);
		slider->connect("ValueChanged", [weakSlider, weakLabel = std::weak_ptr<tgui::Label>(label)] {
			auto slider = weakSlider.lock();
			auto label = weakLabel.lock();

			if (slider && label)
				label->setText(valueText(slider->getValue()));
		});
		// The handler above was connected after setValue(), so the first text is set here, read
		// back from the slider to show the value it really took.
		label->setText(valueText(slider->getValue()));
		closeOnClick(window, "Cancel");
		if (auto ok = window->get<tgui::Button>("Ok"))
			ok->connect("Clicked", [weakWindow, weakSlider, callback] {
				auto window = weakWindow.lock();
				auto slider = weakSlider.lock();

				if (!window || !slider)
					return;
				if (callback)
					callback(slider->getValue());
				window->close();
			});
		return window;
	}
}
