/*
 * Paints one side's battle HUD in two passes: render draws the gauges, round points, mana band and
 * stall images, while renderNoReverse draws the combo texts and the marker of a fighter that is
 * too high to see. Widths, ratios and visibility come from HUDGeometry, fed with fighter fields
 * and texture sizes, and the helpers turn them into texture rectangles and draw calls. The sprites
 * live in the battle manager and are altered by drawing, so a draw cannot count on their earlier
 * state. Order matters throughout, since later images cover or blend with earlier ones.
 */
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include "LibCore/Resources/Battle/BattleManager.hpp"
#include "LibCore/Resources/Battle/HUDCanvas.hpp"
#include "LibCore/Resources/Battle/HUDGeometry.hpp"
#include "LibCore/Objects/Character.hpp"
#include "LibCore/Resources/Game.hpp"

namespace Emberlattice
{
	namespace
	{
		// Places of the HUD images in the manager's table.
		enum HudImage : size_t {
			// These values index _battleHudSprite directly, counting from 0, so reordering or
			// inserting one must go together with the table's own order.
			PLAYER_HUD,
			METERBARS,
			METERBARS_DISABLED,
			GUARD,
			GUARDBAR,
			GUARDBARTMP,
			GUARD_RED,
			LIFEBAR,
			LIFEBAR_RED,
			LIFEBAR_TEXTURE,
			OVERDRIVE,
			OVERDRIVE_OUTLINE,
			ROUND_CONTAINER,
			ROUND_POINT
		};

		// Sprite colours multiply the texture, so 64 leaves about a quarter of the brightness.
		const sf::Color cooldownGrey{64, 64, 64, 255};
		const sf::Color overdriveTint{255, 128, 128, 255};

		// The HUD sprites are shared by both sides, so every draw sets each property it relies on.
		struct Look {
			// Position and rectangle come first so that a call can stop after them; scale and
			// colour then stay unflipped and untinted.
			Vector2f position;
			sf::IntRect rect;
			Vector2f scale{1, 1};
			sf::Color color = sf::Color::White;
		};

		Vector2u sizeOf(const Sprite &sprite)
		{
			return game->textureMgr.getTextureSize(sprite.textureHandle);
		}

		sf::IntRect fullRect(const Sprite &sprite)
		{
			Vector2u size = sizeOf(sprite);

			return {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
		}

		int toInt(unsigned value)
		{
			return static_cast<int>(value);
		}

		// A sprite whose image failed to load has no texture: drawing it would paint a white box.
		void draw(HUDCanvas &output, Sprite &sprite, const Look &look, const sf::BlendMode &mode)
		{
			if (sprite.textureHandle == 0 || !sprite.getTexture())
				return;
			sprite.setPosition(look.position);
			sprite.setTextureRect(look.rect);
			sprite.setScale(look.scale);
			sprite.setColor(look.color);
			output.draw(sprite, sf::RenderStates(mode));
		}

		void drawWhole(HUDCanvas &output, Sprite &sprite, Vector2f position, const sf::BlendMode &mode)
		{
			draw(output, sprite, {position, fullRect(sprite)}, mode);
		}
	}

	// Places and draws one combo text; right-aligned texts end at x 1050 of the HUD.
	static void renderText(HUDCanvas &output, const std::string &str, sf::Text &text, Vector2f position, bool rightAligned)
	{
		// The width depends on the font and character size already set on the text, so callers set
		// both first. A right-aligned text 120 pixels wide starts at 930.
		float width = Screen::measureText(text.getFont(), text.getCharacterSize(), str);

		text.setString(str);
		text.setPosition(HUDGeometry::textX(position.x, width, rightAligned), position.y);
		output.draw(text);
	}

	// Works from back to front. The replace mode overwrites even alpha, so an image drawn with it
	// must come before whatever is meant to lie on top of it.
	void BattleManager::HUDData::render(HUDCanvas &output) const
	{
		auto &sprites = this->mgr._battleHudSprite;
		const Character &fighter = *this->chr;
		Vector2f mirror{this->reversed ? -1.0f : 1.0f, 1.0f};

		output.clear();
		if (!this->chr)
			return;
		drawWhole(output, sprites[PLAYER_HUD], {20, 20}, HUDGeometry::replace);

		Vector2u red = sizeOf(sprites[LIFEBAR_RED]);
		Vector2u life = sizeOf(sprites[LIFEBAR]);
		int lifeWidth = toInt(HUDGeometry::scaledWidth(fighter._hp, life.x, fighter._baseHp));

		// The red bar goes under the life bar, so only its excess shows. With 600 of 1000 life,
		// 200 combo damage and bars 400 wide, red is 320 and life 240, leaving columns 240 to 319
		// red.
		draw(output, sprites[LIFEBAR_RED], {{69, 40}, {0, 0, toInt(HUDGeometry::lifeBarRedWidth(fighter._hp, fighter._totalDamage, fighter._baseHp, red.x)), toInt(red.y)}}, HUDGeometry::alpha);
		draw(output, sprites[LIFEBAR], {{69, 40}, {0, 0, lifeWidth, toInt(life.y)}}, HUDGeometry::alpha);
		// Shares the life bar's width so that the moving pattern tints only the remaining life;
		// lifeBarOffset shifts the rectangle, not the place on the HUD.
		draw(output, sprites[LIFEBAR_TEXTURE], {{69, 40}, {toInt(this->lifeBarOffset), 0, lifeWidth, toInt(life.y)}}, HUDGeometry::multiply);

		bool guardBroken = fighter._guardCooldown != 0;

		if (guardBroken) {
			Vector2u size = sizeOf(sprites[GUARD_RED]);

			draw(output, sprites[GUARD_RED], {{260, 78}, {0, 0, toInt(HUDGeometry::guardRefillWidth(fighter._guardCooldown, fighter._maxGuardCooldown, size.x)), toInt(size.y)}}, HUDGeometry::replace);
		} else {
			Vector2u bar = sizeOf(sprites[GUARDBAR]);
			Vector2u tmp = sizeOf(sprites[GUARDBARTMP]);
			unsigned guard = HUDGeometry::scaledWidth(fighter._guardBar, bar.x, fighter._maxGuardBar);

			draw(output, sprites[GUARDBAR], {{260, 78}, {0, 0, toInt(guard), toInt(bar.y)}}, HUDGeometry::replace);
			// The temporary guard starts where the guard ends, both on the HUD and in its own
			// texture. A guard of 100 pixels puts it at x 360, reading from column 100, so its
			// image lines up as if drawn whole from 260.
			draw(output, sprites[GUARDBARTMP], {{260.0f + static_cast<float>(guard), 78}, {toInt(guard), 0, toInt(HUDGeometry::guardTmpWidth(fighter._guardBarTmp, fighter._guardBar, fighter._maxGuardBar, tmp.x, guard)), toInt(tmp.y)}}, HUDGeometry::replace);
		}

		Vector2u guardIcon = sizeOf(sprites[GUARD]);

		draw(output, sprites[GUARD], {{static_cast<float>(guardIcon.x / 2 + 222), 62}, fullRect(sprites[GUARD]), mirror, guardBroken ? cooldownGrey : sf::Color::White}, HUDGeometry::alpha);
		if (guardBroken && HUDGeometry::blinkShown(this->guardCooldownCtr)) {
			sf::Sprite blink(this->mgr._blinkTexture);

			blink.setPosition(237, 65);
			output.draw(blink, sf::RenderStates(HUDGeometry::alpha));
		}

		Vector2u od = sizeOf(sprites[OVERDRIVE]);
		// Half the image past (420, 65), in whole pixels: a 65 by 65 image gives (452, 97).
		Vector2f odCentre{static_cast<float>(od.x / 2 + 420), static_cast<float>(od.y / 2 + 65)};
		bool odCooling = fighter._odCooldown != 0;

		draw(output, sprites[OVERDRIVE], {odCentre, fullRect(sprites[OVERDRIVE]), mirror, odCooling ? cooldownGrey : sf::Color::White}, HUDGeometry::alpha);
		if (odCooling) {
			// The tint covers what the offset leaves: halfway through the cooldown, an image 120
			// wide has offset 60 and 60 tinted columns. At a full offset nothing is tinted.
			unsigned offset = HUDGeometry::overdriveCooldownOffset(fighter._odCooldown, fighter._odCooldownTotal, od.x);
			int tinted = toInt(od.x - offset);

			// Flipping puts the texture's left columns on the right, so the reversed side cuts
			// from column 0 without moving. The other side cuts from offset and shifts right by as
			// much, which keeps the tint aligned with the grey icon.
			if (this->reversed)
				draw(output, sprites[OVERDRIVE], {odCentre, {0, 0, tinted, toInt(od.y)}, mirror, overdriveTint}, HUDGeometry::alpha);
			else
				draw(output, sprites[OVERDRIVE], {{odCentre.x + static_cast<float>(offset), odCentre.y}, {toInt(offset), 0, tinted, toInt(od.y)}, mirror, overdriveTint}, HUDGeometry::alpha);
		}

		Vector2u outline = sizeOf(sprites[OVERDRIVE_OUTLINE]);

		draw(output, sprites[OVERDRIVE_OUTLINE], {{static_cast<float>(outline.x / 2 + 420), static_cast<float>(outline.y / 2 + 65)}, fullRect(sprites[OVERDRIVE_OUTLINE]), mirror}, HUDGeometry::alpha);
		if (odCooling && HUDGeometry::blinkShown(this->odCooldownCtr)) {
			sf::Sprite blink(this->mgr._blinkTexture);

			blink.setScale(2, 2);
			// The origin is in texture pixels, before scaling, so the doubled marker reaches 16
			// HUD pixels left of and above odCentre.
			blink.setOrigin(8, 8);
			blink.setPosition(odCentre);
			output.draw(blink, sf::RenderStates(HUDGeometry::alpha));
		}

		drawWhole(output, sprites[ROUND_CONTAINER], {162, 69}, HUDGeometry::replace);
		drawWhole(output, sprites[ROUND_CONTAINER], {116, 69}, HUDGeometry::replace);
		for (unsigned i = 0; i < this->score; i++)
			drawWhole(output, sprites[ROUND_POINT], {HUDGeometry::roundPointX(i), 72}, HUDGeometry::replace);
		drawWhole(output, sprites[METERBARS], {130, 655}, HUDGeometry::replace);
		if (this->icon.getTexture())
			output.draw(this->icon);

		float ratio = HUDGeometry::manaRatio(fighter._mana, fighter._maxMana);

		if (!HUDGeometry::manaDimmed(fighter._limitEffects))
			this->renderMeterBar(output, {134, 660}, ratio, {200, 200, 200, 255}, {200, 200, 0, 255});
		else {
			// A dimmed band gets darker colours and is then covered by the disabled image, which
			// must therefore follow it.
			this->renderMeterBar(output, {134, 660}, ratio, {50, 50, 50, 255}, {50, 50, 0, 255});
			drawWhole(output, sprites[METERBARS_DISABLED], {130, 655}, HUDGeometry::alpha);
		}

		switch (HUDGeometry::stallImage(fighter._stallingFactor)) {
		case HUDGeometry::StallImage::PENALTY: {
			Vector2u size = sizeOf(this->mgr._stallDown);

			// The image stays in place while the top of its rectangle moves, which makes the
			// texture scroll inside a fixed window.
			draw(output, this->mgr._stallDown, {{320, 620}, {0, HUDGeometry::stallScroll(this->stallDownOffset), toInt(size.x), toInt(size.y)}}, HUDGeometry::replace);
			break;
		}
		case HUDGeometry::StallImage::WARNING:
			drawWhole(output, this->mgr._stallWarning, {320, 620}, HUDGeometry::replace);
			break;
		case HUDGeometry::StallImage::NONE:
			break;
		}
		this->chr->drawSpecialHUD(output);
	}

	void BattleManager::HUDData::renderMeterBar(HUDCanvas &output, Vector2i pos, float ratio, sf::Color minColor, sf::Color maxColor) const
	{
		sf::Color color = HUDGeometry::meterColor(minColor, maxColor, ratio);
		float x = static_cast<float>(pos.x);
		float y = static_cast<float>(pos.y);
		// A full band is 169 pixels long. The lower edge sits 16 pixels further right, giving a
		// slanted shape: at ratio 0.5 and x 134, the top runs from 134 to 218.5 and the bottom
		// from 150 to 234.5.
		float length = 169 * ratio;
		sf::VertexArray band(sf::TriangleStrip, 4);

		band[0] = sf::Vertex({x, y}, minColor);
		band[1] = sf::Vertex({x + length, y}, color);
		band[2] = sf::Vertex({x + 16, y + 16}, minColor);
		band[3] = sf::Vertex({x + 16 + length, y + 16}, color);
		output.draw(band);

		std::string str = HUDGeometry::meterText(ratio);
		sf::Text text(str, this->mgr._font, 14);

		text.setFillColor(color);
		text.setOutlineThickness(0);
		if (this->reversed) {
			text.setScale(-1, 1);
			// A scale of -1 makes the text run left from its position, so its width is added
			// first. At x 134 a text 40 wide is placed at 364 and covers 324 to 364, the same span
			// as unflipped.
			text.setPosition(x + 190 + Screen::measureText(&this->mgr._font, 14, str), y - 1);
		} else
			text.setPosition(x + 190, y - 1);
		output.draw(text);
	}

	void BattleManager::HUDData::renderNoReverse(HUDCanvas &output) const
	{
		if (!this->chr)
			return;

		sf::Text text;
		const Character &fighter = *this->chr;

		text.setFont(this->mgr._font);
		// The figures are matched by position, so this list must keep the field order of
		// ComboFigures.
		for (auto &line : HUDGeometry::comboLines({
			this->comboCtr, this->hitCtr, this->totalDamage, this->proration,
			this->neutralLimit, this->voidLimit, this->matterLimit, this->spiritLimit, this->counterHit
		})) {
			// The outline takes the line's alpha so that both fade together.
			text.setOutlineColor({0, 0, 0, line.color.a});
			text.setOutlineThickness(2);
			text.setCharacterSize(line.size);
			text.setFillColor(line.color);
			renderText(output, line.text, text, {50, line.y}, this->reversed);
		}

		sf::Vector2u markerSize = this->target.getSize();
		auto placement = HUDGeometry::markerPlacement(fighter._position, fighter._direction, markerSize.x);

		if (placement) {
			Sprite &bubbleIcon = this->reversed ? this->mgr._rightBubbleIcon : this->mgr._leftBubbleIcon;

			// The marker is composed in the side's own target: the mask first, then the icon,
			// which keeps colour only where the mask has it, then the bubble on top.
			this->target.clear(sf::Color::Transparent);
			if (this->mgr._oosBubbleMask.getTexture())
				this->target.draw(this->mgr._oosBubbleMask, sf::RenderStates(HUDGeometry::replace));
			if (bubbleIcon.getTexture())
				this->target.draw(bubbleIcon, sf::RenderStates(HUDGeometry::mask));
			if (this->mgr._oosBubble.getTexture())
				this->target.draw(this->mgr._oosBubble);
			// Finishes the target's drawing; its texture must not be used before this.
			this->target.display();

			sf::Sprite marker(this->target.getTexture());

			marker.setScale(placement->scaleX, 1);
			marker.setPosition(placement->x + 50, 60);
			output.draw(marker);
		}
		this->chr->drawSpecialHUDNoReverse(output);
	}
}
