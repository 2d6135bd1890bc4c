/*
 * Gives a shadow a proximity trigger. After the shared tick, an idle shadow with a full idle
 * counter measures the distance from its centre to the fighters and registered objects in turn,
 * and activates itself on the first one in range. render can draw that radius around the idle
 * shadow.
 */
#include <vector>
#include <SFML/Graphics/CircleShape.hpp>
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/Characters/QuellithStar/SpiritShadow.hpp"
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	SpiritShadow::SpiritShadow(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint) :
		Shadow(moves, hp, direction, position, owner, ownerObj, id, tint ? sf::Color(51, 204, 204, 255) : sf::Color::White, 5)
	{
	}

	Shadow *SpiritShadow::create(const MoveTable &moves, unsigned hp, bool direction, Vector2f position, bool owner, Character *ownerObj, unsigned id, bool tint)
	{
		return new SpiritShadow(moves, hp, direction, position, owner, ownerObj, id, tint);
	}

	// With y 100, offset -20 and size 150 the bottom edge is 130 and the centre lies at 165.
	float SpiritShadow::_centreHeight(Vector2f position, const FrameData &frame)
	{
		// The bottom edge is taken as unsigned before halving, as the frame stores the size.
		auto bottom = static_cast<uint32_t>(frame.offset.y + frame.size.y);

		return position.y + static_cast<float>(bottom) / 2;
	}

	void SpiritShadow::update()
	{
		// The block test matters because the counter stays at 120 after idling ends: without it a
		// dying shadow near a fighter would call activate and be brought back.
		if (!this->_tickShadow() || this->_idleCounter < IDLE_ARMED || this->_actionBlock != 1)
			return;

		auto &battle = *game->battleMgr;
		float x = this->_position.x;
		float h = _centreHeight(this->_position, *this->getCurrentFrameData());
		// Copied first: an activation must not meet a registry being changed under the walk.
		std::vector<const IObject *> candidates{battle.getLeftCharacter(), battle.getRightCharacter()};

		for (auto &entry : battle.getObjects())
			candidates.push_back(entry.second.get());
		for (auto candidate : candidates) {
			auto object = objectOf(*candidate);

			if (!object)
				continue;

			auto frame = object->getCurrentFrameData();

			// Shadows share team 4, so this also skips the shadow itself and its kind.
			if (frame->hurtBoxes.empty() || object->getTeam() == this->_team)
				continue;

			auto position = _positionOf(*object);
			float dx = x - position.x;
			float dy = h - _centreHeight(position, *frame);

			// Squares are compared, so no root is needed, and the edge counts: dx 90 and dy 120
			// give 22500, exactly 150 squared.
			if (dx * dx + dy * dy <= RANGE * RANGE) {
				this->activate();
				return;
			}
		}
	}

	void SpiritShadow::render() const
	{
		this->Object::render();
		if (!this->showBoxes || this->_actionBlock != 1)
			return;

		sf::CircleShape circle(RANGE, 30);
		auto frame = this->getCurrentFrameData();

		// Makes setPosition place the circle's centre instead of its top left corner.
		circle.setOrigin(RANGE, RANGE);
		circle.setPosition(this->_position.x, -(this->_position.y + static_cast<float>(frame->size.y) * 0.5f));
		circle.setFillColor(sf::Color::Transparent);
		circle.setOutlineThickness(2);
		circle.setOutlineColor(this->_idleCounter < IDLE_ARMED ? sf::Color::Red : sf::Color::Green);
		game->screen->draw(circle);
	}
}
