/*
 * Draws a fighter each frame: the tinted sprite, then an aura for a running effect, textured quads
 * over the hit boxes for a running install, and stun bars when box display is on. The helpers in
 * CharacterDrawing compute colours, texture offsets and geometry from plain values, while the
 * Character methods feed them timers and textures and issue the draw calls. Both animations share
 * one counter, advanced by render() before either is drawn, so they step through their strips
 * together.
 */
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Objects/CharacterDrawing.hpp"
#include "LibCore/Objects/ObjectDrawing.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace CharacterDrawing
	{
		// Picks one effect when several timers run at once: the first non-zero one in the order
		// neutral, spirit, matter, void. The sprite tint and the aura both go through here, so
		// they agree on the element.
		std::optional<Element> runningEffect(uint32_t neutral, uint32_t spirit, uint32_t matter, uint32_t voidTimer)
		{
			if (neutral)
				return Element::NEUTRAL;
			if (spirit)
				return Element::SPIRIT;
			if (matter)
				return Element::MATTER;
			if (voidTimer)
				return Element::VOID;
			return std::nullopt;
		}

		// Passes 0 for neutral because installs have no neutral form; the remaining priority is
		// the same as for effects.
		std::optional<Element> runningInstall(uint32_t spirit, uint32_t matter, uint32_t voidTimer)
		{
			return runningEffect(0, spirit, matter, voidTimer);
		}

		sf::Color tint(std::optional<Element> effect)
		{
			// White leaves the sprite's own colours unchanged, since the colour is multiplied into
			// the texture.
			if (!effect)
				return sf::Color::White;
			switch (*effect) {
			case Element::NEUTRAL:
				return {160, 160, 160, 255};
			case Element::SPIRIT:
				return {51, 204, 204, 255};
			case Element::MATTER:
				return {187, 94, 0, 255};
			case Element::VOID:
				return {128, 0, 128, 255};
			}
			return sf::Color::White;
		}

		// The strip moves on by one frame every 4 counts and wraps at its width. With a strip
		// three frames wide, counter 9 gives 9 / 4 = 2, the third frame, and counter 12 gives 3,
		// which wraps to 0.
		std::optional<uint32_t> stripLeft(uint32_t counter, uint32_t stripWidth)
		{
			// A zero width would make the modulo below divide by zero; callers take the empty
			// result as nothing to draw.
			if (stripWidth == 0)
				return std::nullopt;
			return (EFFECT_FRAME * (counter / 4)) % stripWidth;
		}

		std::optional<EffectSprite> effectSprite(Vector2u frameSize, Vector2u textureSize, uint32_t counter)
		{
			auto left = stripLeft(counter, textureSize.x);

			if (!left || textureSize.y == 0)
				return std::nullopt;

			auto height = static_cast<float>(textureSize.y);

			// The scale stretches the effect to the size of the current frame, and the origin is
			// its middle, so setting the position to the sprite's centre centres the effect on the
			// fighter.
			return EffectSprite{
				{static_cast<float>(frameSize.x) / static_cast<float>(EFFECT_FRAME), static_cast<float>(frameSize.y) / height},
				{static_cast<float>(EFFECT_FRAME) / 2, height * 0.5f},
				{static_cast<int>(*left), 0, static_cast<int>(EFFECT_FRAME), static_cast<int>(EFFECT_FRAME)}
			};
		}

		// Texture corners follow the box's points in order around the outline, pt1 taking the top
		// left. The texture therefore turns with a rotated box.
		std::array<sf::Vertex, 4> installQuad(const Rectangle &box, uint32_t left)
		{
			auto l = static_cast<float>(left);
			auto r = static_cast<float>(left + EFFECT_FRAME);
			auto bottom = static_cast<float>(EFFECT_FRAME);

			return {
				sf::Vertex(sf::Vector2f(box.pt1), sf::Color::White, {l, 0}),
				sf::Vertex(sf::Vector2f(box.pt2), sf::Color::White, {r, 0}),
				sf::Vertex(sf::Vector2f(box.pt3), sf::Color::White, {r, bottom}),
				sf::Vertex(sf::Vector2f(box.pt4), sf::Color::White, {l, bottom}),
			};
		}

		std::array<Bar, 2> stunBars(Vector2f position, uint32_t blockStun, uint8_t hitStop, bool blocking, bool grounded)
		{
			// Blocking takes precedence over the ground check: white when blocking, otherwise red
			// on the ground and orange in the air.
			sf::Color stunColor = blocking ? sf::Color::White : grounded ? sf::Color::Red : sf::Color(255, 128, 0, 255);
			int top = static_cast<int>(10 - position.y);
			// The hit stop bar drops by 15 only while a stun bar is present, leaving 5 pixels
			// between the two 10-pixel bars. At y = 100 the tops are -90 and -75.
			int hitStopTop = static_cast<int>(10 - position.y + (blockStun ? 15.f : 0.f));

			return {
				Bar{{static_cast<int>(position.x - static_cast<float>(blockStun / 2)), top, static_cast<int>(blockStun), 10}, stunColor},
				Bar{{static_cast<int>(position.x - hitStop), hitStopTop, 2 * hitStop, 10}, sf::Color::Cyan}
			};
		}
	}

	void Character::render() const
	{
		using namespace CharacterDrawing;

		this->_sprite.setColor(tint(runningEffect(this->_neutralEffectTimer, this->_spiritEffectTimer, this->_matterEffectTimer, this->_voidEffectTimer)));

		auto placement = ObjectDrawing::placeSprite(*this->getCurrentFrameData(), this->_position, this->_dir, this->_direction);

		this->Object::_render(placement.center, placement.scale);
		// Not in the state image: a rollback does not rewind the effect animation.
		this->_effectAnimCtr++;
		this->_renderExtraEffects(placement.center);
		if (!this->showBoxes)
			return;
		for (auto &bar : stunBars(this->_position, this->_blockStun, this->_hitStop, isBlockingAction(this->_action), this->_isGrounded()))
			game->screen->displayElement(bar.rect, bar.color);
	}

	void Character::_renderExtraEffects(const Vector2f &spriteCenter) const
	{
		using CharacterDrawing::Element;
		// VOID leaves the switch and reaches the final return, so every path yields a sprite.
		auto sprite = [this](Element element) -> Sprite & {
			switch (element) {
			case Element::NEUTRAL:
				return this->_neutralEffect;
			case Element::SPIRIT:
				return this->_spiritEffect;
			case Element::MATTER:
				return this->_matterEffect;
			case Element::VOID:
				break;
			}
			return this->_voidEffect;
		};

		if (auto effect = CharacterDrawing::runningEffect(this->_neutralEffectTimer, this->_spiritEffectTimer, this->_matterEffectTimer, this->_voidEffectTimer))
			this->_renderEffect(spriteCenter, sprite(*effect));
		// Checked separately from the effect above, so an effect and an install can both be drawn
		// in the same frame.
		if (auto install = CharacterDrawing::runningInstall(this->_spiritInstallTimer, this->_matterInstallTimer, this->_voidInstallTimer))
			this->_renderInstallEffect(sprite(*install));
	}

	void Character::_renderEffect(const Vector2f &spriteCenter, Sprite &sprite) const
	{
		auto placed = CharacterDrawing::effectSprite(
			this->getCurrentFrameData()->size, game->textureMgr.getTextureSize(sprite.textureHandle), this->_effectAnimCtr
		);

		if (!placed)
			return;
		sprite.setScale(placed->scale);
		sprite.setOrigin(placed->origin);
		sprite.setTextureRect(placed->textureRect);
		sprite.setPosition(spriteCenter);
		game->textureMgr.render(sprite);
	}

	void Character::_renderInstallEffect(Sprite &sprite) const
	{
		auto left = CharacterDrawing::stripLeft(this->_effectAnimCtr, game->textureMgr.getTextureSize(sprite.textureHandle).x);

		if (!left)
			return;

		sf::RenderStates states;

		states.texture = game->textureMgr.setTexture(sprite);
		// Every box gets the whole frame stretched over it, whatever its size.
		for (auto &box : this->_getModifiedHitBoxes()) {
			auto quad = CharacterDrawing::installQuad(box, *left);

			game->screen->draw(quad.data(), quad.size(), sf::Quads, states);
		}
	}

	void Character::drawSpecialHUD(HUDCanvas &)
	{
	}

	void Character::drawSpecialHUDNoReverse(HUDCanvas &target)
	{
		if (!this->showDebug)
			return;
		target.draw(this->_text);
		target.draw(this->_text2);
	}
}
