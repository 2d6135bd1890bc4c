#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <SFML/Graphics/Image.hpp>
#include "AssetFile.hpp"
#include "AssetStep.hpp"

// The on-screen pad's stick and buttons: round, light images that the pad shows half transparent.
namespace
{
	constexpr unsigned STICK_SIZE = 32;
	constexpr unsigned BUTTON_SIZE = 48;
	constexpr unsigned SUBSAMPLES = 4;

	/// Whether a point lies on a symbol, u and v from -1 (left, top) to 1 (right, bottom) of the circle.
	using Shape = std::function<bool (float u, float v)>;

	float disc(float u, float v) { return std::sqrt(u * u + v * v); }

	/// A circle of the given colour with a darker rim, and a white symbol on it.
	sf::Image paint(unsigned size, float radius, sf::Color fill, const Shape &symbol)
	{
		sf::Image image;

		image.create(size, size, sf::Color::Transparent);
		for (unsigned y = 0; y < size; y++)
			for (unsigned x = 0; x < size; x++) {
				float r = 0, g = 0, b = 0, a = 0;

				for (unsigned sy = 0; sy < SUBSAMPLES; sy++)
					for (unsigned sx = 0; sx < SUBSAMPLES; sx++) {
						float u = (x + (sx + 0.5f) / SUBSAMPLES) / size * 2 - 1;
						float v = (y + (sy + 0.5f) / SUBSAMPLES) / size * 2 - 1;
						float d = disc(u, v);
						sf::Color c = fill;

						if (d > radius)
							continue;
						if (d > radius * 0.85f)
							c = sf::Color(fill.r / 2, fill.g / 2, fill.b / 2);
						else if (symbol && symbol(u / radius, v / radius))
							c = sf::Color::White;
						r += c.r;
						g += c.g;
						b += c.b;
						a += 1;
					}
				if (a == 0)
					continue;

				float total = SUBSAMPLES * SUBSAMPLES;

				image.setPixel(x, y, sf::Color(
					static_cast<sf::Uint8>(r / a), static_cast<sf::Uint8>(g / a), static_cast<sf::Uint8>(b / a),
					static_cast<sf::Uint8>(std::lround(a / total * 255))));
			}
		return image;
	}

	void save(const sf::Image &image, const std::filesystem::path &target)
	{
		AssetGenerator::writeAtomically(target, [&image](const std::filesystem::path &path) {
			return image.saveToFile(path.string());
		});
	}

	bool ring(float u, float v) { float d = disc(u, v); return d > 0.35f && d < 0.55f; }
	bool diamond(float u, float v) { return std::abs(u) + std::abs(v) < 0.55f; }
	bool square(float u, float v) { return std::max(std::abs(u), std::abs(v)) < 0.4f; }
	bool cross(float u, float v) { return std::max(std::abs(u), std::abs(v)) < 0.5f && std::abs(std::abs(u) - std::abs(v)) < 0.15f; }
	bool upArrow(float u, float v) { return v > -0.55f && v < 0.5f && std::abs(u) < (v + 0.55f) * 0.6f; }
	bool downArrow(float u, float v) { return upArrow(u, -v); }
	bool leftArrow(float u, float v) { return upArrow(v, u); }
	bool rightArrow(float u, float v) { return upArrow(v, -u); }
	bool chevrons(float u, float v)
	{
		auto chevron = [v](float u0) { return std::abs(v) < 0.5f && std::abs(u0 - (0.5f - std::abs(v))) < 0.15f; };

		return chevron(u + 0.25f) || chevron(u - 0.2f);
	}
	bool bars(float u, float v) { return std::abs(v) < 0.45f && std::abs(std::abs(u) - 0.22f) < 0.1f; }

	void writeVirtualControllerImages(const std::filesystem::path &root)
	{
		auto folder = root / "icons" / "inputs";
		struct Button {
			const char *file;
			sf::Color fill;
			Shape symbol;
		};
		const Button buttons[] = {
			{"neutral.png", sf::Color(150, 150, 150), ring},
			{"spirit.png", sf::Color(60, 140, 230), diamond},
			{"matter.png", sf::Color(200, 120, 40), square},
			{"void.png", sf::Color(130, 60, 190), cross},
			{"ascend.png", sf::Color(60, 170, 90), upArrow},
			{"dash.png", sf::Color(200, 60, 60), chevrons},
			{"pause.png", sf::Color(90, 90, 90), bars},
			// The directions, named by the numeric keypad (the key editor's icons).
			{"4.png", sf::Color(70, 70, 80), leftArrow},
			{"6.png", sf::Color(70, 70, 80), rightArrow},
			{"8.png", sf::Color(70, 70, 80), upArrow},
			{"2.png", sf::Color(70, 70, 80), downArrow},
		};

		save(paint(STICK_SIZE, 1.f, sf::Color(110, 110, 120), ring), folder / "stick_back.png");
		save(paint(STICK_SIZE, 0.45f, sf::Color(200, 200, 210), nullptr), folder / "stick_top.png");
		for (auto &button : buttons)
			save(paint(BUTTON_SIZE, 1.f, button.fill, button.symbol), folder / button.file);
	}

	AssetGenerator::AssetStep step("virtual controller images", writeVirtualControllerImages);

	// The input display's and move list's icons, drawn like the pad's buttons; the pad's six button
	// images and its four straight directions serve both.

	/// Where a numpad direction points on the image, as (u, v) with v growing downward.
	std::pair<float, float> numpadPoint(char digit)
	{
		int d = digit - '1';

		return {static_cast<float>(d % 3 - 1), static_cast<float>(1 - d / 3)};
	}

	/// The arrow pointing toward the numpad direction, turned from the up arrow.
	Shape arrowTo(char digit)
	{
		auto [x, y] = numpadPoint(digit);
		float angle = std::atan2(x, -y);
		float c = std::cos(angle), s = std::sin(angle);

		return [c, s](float u, float v) { return upArrow(u * c + v * s, -u * s + v * c); };
	}

	/// The arrow with a bar across its tail: the direction held to charge.
	Shape heldArrowTo(char digit)
	{
		auto [x, y] = numpadPoint(digit);
		float angle = std::atan2(x, -y);
		float c = std::cos(angle), s = std::sin(angle);

		return [c, s](float u, float v) {
			float ru = u * c + v * s, rv = -u * s + v * c;

			// A smaller arrow moved toward its head, the bar behind it.
			return upArrow(ru * 1.4f, (rv + 0.2f) * 1.4f) || (std::abs(rv - 0.6f) < 0.08f && std::abs(ru) < 0.4f);
		};
	}

	float segmentDistance(float u, float v, std::pair<float, float> a, std::pair<float, float> b)
	{
		float du = b.first - a.first, dv = b.second - a.second;
		float t = std::clamp(((u - a.first) * du + (v - a.second) * dv) / (du * du + dv * dv), 0.f, 1.f);

		return std::hypot(u - a.first - t * du, v - a.second - t * dv);
	}

	/// The stick's path through the numpad directions of the motion, ending in a dot.
	Shape motion(std::string path)
	{
		return [path](float u, float v) {
			auto at = [](char digit) {
				auto [x, y] = numpadPoint(digit);

				return std::pair{x * 0.55f, y * 0.55f};
			};

			if (std::hypot(u - at(path.back()).first, v - at(path.back()).second) < 0.16f)
				return true;
			for (size_t i = 1; i < path.size(); i++)
				if (segmentDistance(u, v, at(path[i - 1]), at(path[i])) < 0.07f)
					return true;
			return false;
		};
	}

	void writeInputIcons(const std::filesystem::path &root)
	{
		auto folder = root / "icons" / "inputs";
		const sf::Color direction(70, 70, 80);
		const sf::Color held(90, 70, 60);
		const sf::Color motions(50, 60, 90);

		for (char digit : std::string("1379"))
			save(paint(BUTTON_SIZE, 1.f, direction, arrowTo(digit)), folder / (std::string(1, digit) + ".png"));
		for (char digit : std::string("12346789"))
			save(paint(BUTTON_SIZE, 1.f, held, heldArrowTo(digit)), folder / ("h" + std::string(1, digit) + ".png"));
		// The file names of the longer motions are shortened; the drawing shows the whole motion.
		const std::pair<const char *, const char *> paths[] = {
			{"214", "214"}, {"236", "236"}, {"421", "421"}, {"426", "41236"}, {"623", "623"},
			{"624", "63214"}, {"624684", "6321469874"},
		};

		for (auto &[file, path] : paths)
			save(paint(BUTTON_SIZE, 1.f, motions, motion(path)), folder / (std::string(file) + ".png"));
	}

	AssetGenerator::AssetStep inputIcons("input icons", writeInputIcons);
}
