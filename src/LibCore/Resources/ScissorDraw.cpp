#include <algorithm>
#include <cmath>
#include <SFML/OpenGL.hpp>
#include "LibCore/Resources/ScissorDraw.hpp"

namespace Emberlattice::ScissorDraw
{
	namespace
	{
		// The first pixel whose centre lies at or after the edge, on one axis.
		int firstCentre(float edge)
		{
			return static_cast<int>(std::ceil(edge - 0.5f));
		}

		// Runs the draws on the target with the scissor test on, and turns it off again: SFML knows
		// nothing of it.
		template<typename Draws>
		void scissored(sf::RenderTarget &target, const Draws &draws)
		{
			if (!target.setActive(true))
				return;
			glEnable(GL_SCISSOR_TEST);
			draws();
			glDisable(GL_SCISSOR_TEST);
		}
	}

	sf::IntRect pixels(const sf::RenderTarget &target, const sf::FloatRect &rect)
	{
		const sf::View &view = target.getView();
		sf::IntRect viewport = target.getViewport(view);
		const sf::Transform &projection = view.getTransform();
		int height = static_cast<int>(target.getSize().y);
		// As OpenGL places normalised coordinates: x from the viewport's left, y from its bottom.
		auto place = [&](sf::Vector2f point) {
			sf::Vector2f ndc = projection.transformPoint(point);

			return sf::Vector2f{
				(ndc.x + 1.f) / 2.f * static_cast<float>(viewport.width) + static_cast<float>(viewport.left),
				(ndc.y + 1.f) / 2.f * static_cast<float>(viewport.height) + static_cast<float>(height - viewport.top - viewport.height)
			};
		};
		sf::Vector2f a = place({rect.left, rect.top});
		sf::Vector2f b = place({rect.left + rect.width, rect.top + rect.height});
		int left = firstCentre(std::min(a.x, b.x));
		int right = firstCentre(std::max(a.x, b.x));
		int bottom = firstCentre(std::min(a.y, b.y));
		int top = firstCentre(std::max(a.y, b.y));

		if (right <= left || top <= bottom)
			return {};
		return {left, bottom, right - left, top - bottom};
	}

	// Runs the operation once per region with the scissor set to the region's pixels.
	template<typename Operation>
	void eachRegion(sf::RenderTarget &target, const std::vector<sf::FloatRect> &regions, const Operation &operation)
	{
		if (!regions.empty())
			scissored(target, [&] {
				for (auto &region : regions) {
					sf::IntRect box = pixels(target, region);

					if (box.width <= 0 || box.height <= 0)
						continue;
					glScissor(box.left, box.top, box.width, box.height);
					operation();
				}
			});
	}

	void draw(sf::RenderTarget &target, const sf::Drawable &drawable, const std::vector<sf::FloatRect> &regions, const sf::RenderStates &states)
	{
		eachRegion(target, regions, [&] { target.draw(drawable, states); });
	}

	void clear(sf::RenderTarget &target, const std::vector<sf::FloatRect> &regions, const sf::Color &color)
	{
		// SFML's clear leaves the scissor test as it is: it clears the box only.
		eachRegion(target, regions, [&] { target.clear(color); });
	}

	void prepare(sf::RenderTarget &target, const sf::Drawable &drawable, const sf::RenderStates &states)
	{
		scissored(target, [&] {
			glScissor(0, 0, 0, 0);
			target.draw(drawable, states);
		});
	}
}
