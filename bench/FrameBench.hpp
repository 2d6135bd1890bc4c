#ifndef EMBERLATTICE_BENCH_FRAMEBENCH_HPP
#define EMBERLATTICE_BENCH_FRAMEBENCH_HPP

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include <dlfcn.h>
#include <sys/resource.h>
#include <GL/gl.h>
#include <benchmark/benchmark.h>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/View.hpp>

// What the frame benchmarks share. Include it in one source file of a program: it wraps the OpenGL
// entry points that draw and clear, to count them per frame. Run under Xvfb with the software driver,
// from the repository root; the figures that compare across runs are the ratios to the floor, which is
// measured between the scene's frames in the same window, as the machine's load changes.
namespace FrameBench
{
	inline unsigned long drawCalls = 0;
	inline unsigned long clears = 0;
	inline unsigned long textureBinds = 0;

	template<typename F>
	F next(const char *name)
	{
		return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
	}
}

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
	static auto real = FrameBench::next<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");

	FrameBench::drawCalls++;
	real(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void *indices)
{
	static auto real = FrameBench::next<void (*)(GLenum, GLsizei, GLenum, const void *)>("glDrawElements");

	FrameBench::drawCalls++;
	real(mode, count, type, indices);
}

extern "C" void glClear(GLbitfield mask)
{
	static auto real = FrameBench::next<void (*)(GLbitfield)>("glClear");

	FrameBench::clears++;
	real(mask);
}

extern "C" void glBindTexture(GLenum target, GLuint texture)
{
	static auto real = FrameBench::next<void (*)(GLenum, GLuint)>("glBindTexture");

	FrameBench::textureBinds++;
	real(target, texture);
}

namespace FrameBench
{
	using Clock = std::chrono::steady_clock;

	inline double seconds(Clock::time_point from, Clock::time_point to)
	{
		return std::chrono::duration<double>(to - from).count();
	}

	/// CPU seconds of the whole process so far: every thread, the software driver's rasteriser threads
	/// included.
	inline double cpuSeconds()
	{
		rusage usage{};

		getrusage(RUSAGE_SELF, &usage);
		return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
			static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
	}

	/// The window's floor: a frame of clear and display only, and one with a full-window sprite of an
	/// opaque 1100 x 700 texture between them (a stage image in the battle view). Each restores the
	/// window's view.
	class Floor {
	private:
		sf::RenderWindow &_window;
		sf::Texture _texture;

	public:
		explicit Floor(sf::RenderWindow &window) :
			_window(window)
		{
			std::vector<sf::Uint8> pixels(1100 * 700 * 4);

			for (size_t i = 0; i < pixels.size(); i++)
				pixels[i] = i % 4 == 3 ? 255 : static_cast<sf::Uint8>(i * 37 / 11);
			this->_texture.create(1100, 700);
			this->_texture.update(pixels.data());
		}

		/// Seconds of one floor frame, with the sprite or without.
		double frame(bool sprite)
		{
			sf::View previous = this->_window.getView();
			auto start = Clock::now();

			this->_window.clear();
			if (sprite) {
				sf::Sprite whole(this->_texture);

				this->_window.setView(sf::View(sf::FloatRect(-50, -600, 1100, 700)));
				whole.setPosition(-50, -600);
				this->_window.draw(whole);
			}
			this->_window.display();

			double elapsed = seconds(start, Clock::now());

			this->_window.setView(previous);
			return elapsed;
		}
	};

	/// Per-frame figures of a scene, filled by run.
	struct Figures {
		double sceneSeconds = 0;
		double cpuSeconds = 0;
		unsigned long drawCalls = 0;
		unsigned long clears = 0;
		unsigned long binds = 0;
		unsigned long frames = 0;
		double spriteFloorSeconds = 0;
		double spriteFloorCpuSeconds = 0;
		double clearFloorSeconds = 0;
		unsigned long floorFrames = 0;
	};

	/// Frames of one scene: draw() runs a frame's update and drawing, then the window is displayed; the
	/// whole frame is timed as the benchmark's iteration (manual time). After every third frame one floor frame of
	/// each kind is timed too. warmUp frames run first, untimed: the driver compiles its shaders then.
	/// Reports frames a second next to the floor's, their ratio, draw calls, clears, texture binds
	/// and CPU milliseconds per frame.
	inline Figures run(benchmark::State &state, sf::RenderWindow &window, const std::function<void ()> &draw, int warmUp = 30)
	{
		Floor floor(window);
		Figures figures;
		auto frame = [&] {
			draw();
			window.display();
		};

		for (int i = 0; i < warmUp; i++) {
			frame();
			floor.frame(true);
			floor.frame(false);
		}
		for (auto _ : state) {
			unsigned long draws = drawCalls;
			unsigned long cleared = clears;
			unsigned long bound = textureBinds;
			double cpu = cpuSeconds();
			auto start = Clock::now();

			frame();

			double elapsed = seconds(start, Clock::now());

			state.SetIterationTime(elapsed);
			figures.sceneSeconds += elapsed;
			figures.cpuSeconds += cpuSeconds() - cpu;
			figures.drawCalls += drawCalls - draws;
			figures.clears += clears - cleared;
			figures.binds += textureBinds - bound;
			figures.frames++;
			if (figures.frames % 3 == 0) {
				double floorCpu = cpuSeconds();

				figures.spriteFloorSeconds += floor.frame(true);
				figures.spriteFloorCpuSeconds += cpuSeconds() - floorCpu;
				figures.clearFloorSeconds += floor.frame(false);
				figures.floorFrames++;
			}
		}

		double frames = static_cast<double>(figures.frames);
		double floors = static_cast<double>(std::max(figures.floorFrames, 1UL));
		double fps = frames / figures.sceneSeconds;
		double floorFps = floors / figures.spriteFloorSeconds;

		state.counters["fps"] = fps;
		state.counters["floor_fps"] = floorFps;
		state.counters["clear_fps"] = floors / figures.clearFloorSeconds;
		state.counters["of_floor"] = fps / floorFps;
		state.counters["draws"] = static_cast<double>(figures.drawCalls) / frames;
		state.counters["clears"] = static_cast<double>(figures.clears) / frames;
		state.counters["binds"] = static_cast<double>(figures.binds) / frames;
		state.counters["cpu_ms"] = figures.cpuSeconds * 1000 / frames;
		state.counters["floor_cpu_ms"] = figures.spriteFloorCpuSeconds * 1000 / floors;
		return figures;
	}

	/// What the window shows now, read back from its back buffer after drawing and before the display.
	inline sf::Image capture(sf::RenderWindow &window)
	{
		sf::Texture texture;

		texture.create(window.getSize().x, window.getSize().y);
		texture.update(window);
		return texture.copyToImage();
	}
}

#endif //EMBERLATTICE_BENCH_FRAMEBENCH_HPP
