#include <dlfcn.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <SFML/Graphics/RenderWindow.hpp>
#include "Gui/TGUI.hpp"

// Drawing a form of 100 widgets into a window, as the editor does every frame: the frame time (clear,
// draw, display) and the OpenGL draw calls and texture binds of one frame, counted by wrapping the
// driver's entry points. Run under Xvfb with the software driver, from the repository root.
namespace
{
	unsigned long drawCalls = 0;
	unsigned long textureBinds = 0;

	template<typename F>
	F next(const char *name)
	{
		return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
	}
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
	static auto real = next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");

	drawCalls++;
	real(mode, first, count);
}

extern "C" void glBindTexture(GLenum target, GLuint texture)
{
	static auto real = next<void (*)(GLenum, GLuint)>("glBindTexture");

	textureBinds++;
	real(target, texture);
}

namespace
{
	constexpr unsigned panels = 4;
	constexpr unsigned rows = 6;
	// Four panels of six rows of a label, a button, an edit box and a check box, everything
	// clipped by its panel: 4 + 4 * 6 * 4 = 100 widgets.
	constexpr unsigned widgets = panels + panels * rows * 4;

	void buildForm(tgui::Gui &gui)
	{
		for (unsigned p = 0; p < panels; p++) {
			auto panel = tgui::Panel::create({300, 360});

			panel->setPosition(10 + 315.f * p, 20);
			panel->getRenderer()->setBackgroundColor(tgui::Color(30 + 20 * p, 40, 60));
			gui.add(panel);
			for (unsigned r = 0; r < rows; r++) {
				float top = 10 + 55.f * r;
				auto label = tgui::Label::create("Field " + std::to_string(p * rows + r));
				auto button = tgui::Button::create("Apply");
				auto edit = tgui::EditBox::create();
				auto check = tgui::CheckBox::create("On");

				label->setPosition(8, top);
				button->setPosition(90, top);
				button->setSize(70, 24);
				edit->setPosition(8, top + 26);
				edit->setSize(150, 22);
				edit->setText(std::to_string(1000 + 37 * r) + " px");
				check->setPosition(180, top + 28);
				check->setSize(18, 18);
				panel->add(label);
				panel->add(button);
				panel->add(edit);
				panel->add(check);
			}
		}
	}

	void drawForm(benchmark::State &state)
	{
		sf::RenderWindow window(sf::VideoMode(1280, 800), "GuiDrawBench");
		tgui::Gui gui(window);
		tgui::Font font("assets/fonts/game.ttf");

		if (!font) {
			state.SkipWithError("assets/fonts/game.ttf is missing");
			return;
		}
		window.setVerticalSyncEnabled(false);
		gui.setFont(font);
		buildForm(gui);

		unsigned long calls = 0;
		unsigned long binds = 0;

		for (auto _ : state) {
			unsigned long callsBefore = drawCalls;
			unsigned long bindsBefore = textureBinds;

			window.clear(sf::Color(20, 20, 20));
			gui.draw();
			window.display();
			calls = drawCalls - callsBefore;
			binds = textureBinds - bindsBefore;
		}
		// A form that drew nothing would be fast for the wrong reason: the last panel's background
		// and the dark caption on its last light button must be there.
		sf::Texture shot;

		window.clear(sf::Color(20, 20, 20));
		gui.draw();
		shot.create(window.getSize().x, window.getSize().y);
		shot.update(window);

		sf::Image image = shot.copyToImage();
		bool caption = false;

		for (unsigned x = 10 + 315 * 3 + 90; x < 10 + 315 * 3 + 160; x++)
			for (unsigned y = 20 + 10 + 55 * 5; y < 20 + 10 + 55 * 5 + 24; y++)
				caption |= image.getPixel(x, y).r < 120;
		if (image.getPixel(10 + 315 * 3 + 250, 20 + 350) != sf::Color(90, 40, 60) || !caption)
			state.SkipWithError("the form is not drawn whole");
		state.counters["widgets"] = widgets;
		state.counters["drawCalls"] = static_cast<double>(calls);
		state.counters["textureBinds"] = static_cast<double>(binds);
		state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
	}
}

BENCHMARK(drawForm)->Unit(benchmark::kMillisecond)->UseRealTime();
