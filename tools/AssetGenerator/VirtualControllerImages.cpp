#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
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
}
