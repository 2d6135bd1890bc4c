/*
 * Loads a frame data file into a table of actions, blocks and frames, then plays and draws one
 * frame of it. The indices _action, _actionBlock and _animation choose that frame for
 * currentFrame, update and render alike, so a change to them shows at the next call. update moves
 * _animation on, and render writes nothing but the mutable sprite.
 */
#include <cmath>
#include <numbers>
#include <SFML/Graphics/RectangleShape.hpp>
#include "LibCore/Resources/Game.hpp"
#include "FrameDataEditor/EditableObject.hpp"

namespace Emberlattice
{
	EditableObject::EditableObject(const std::string &path) :
		_folder(folderOf(path))
	{
		this->_moves = FrameData::loadFile(path, this->_folder, FrameData::Palette{});
	}

	std::string EditableObject::folderOf(const std::string &path)
	{
		auto last = path.find_last_of("/\\");

		// "assets/x/y.json" gives "assets/x", and "/y.json" gives an empty string.
		return last == std::string::npos ? path : path.substr(0, last);
	}

	FrameData &EditableObject::currentFrame()
	{
		return this->_moves.at(this->_action)[this->_actionBlock][this->_animation];
	}

	const FrameData &EditableObject::currentFrame() const
	{
		return this->_moves.at(this->_action)[this->_actionBlock][this->_animation];
	}

	void EditableObject::update()
	{
		auto &block = this->_moves.at(this->_action)[this->_actionBlock];

		this->_animationCtr++;
		// A duration of 3 returns at counts 1 and 2 and moves on at 3.
		if (this->_animationCtr < block[this->_animation].duration)
			return;
		// Frames of duration 0 are passed over; a block made only of them stops after one pass round it.
		for (size_t step = 0; step < block.size(); step++) {
			this->_animationCtr = 0;
			this->_animation = (this->_animation + 1) % block.size();
			// A passed-over frame sounds too, and a one-frame block wraps to itself and replays
			// its sound.
			game->soundMgr.play(block[this->_animation].soundHandle);
			if (block[this->_animation].duration > 0)
				return;
		}
	}

	void EditableObject::render() const
	{
		auto &frame = this->currentFrame();
		float w = frame.textureBounds.size.x;
		float h = frame.textureBounds.size.y;
		float sw = frame.size.x;
		float sh = frame.size.y;
		// An empty texture rectangle shows nothing; a scale of 0 keeps its position finite.
		sf::Vector2f scale{w ? sw / w : 0, h ? sh / h : 0};
		float cx = std::trunc(static_cast<float>(frame.offset.x) - sw / 2);
		float cy = std::trunc(static_cast<float>(-frame.offset.y) - sh);
		sf::RectangleShape marker{{9, 9}};

		// The origin is the texture's middle, so the sprite turns about its centre. Offset (0, 0)
		// and size 64 x 100 give the corner (-32, -100) and the position (0, -50).
		this->_sprite.setOrigin(w / 2, h / 2);
		this->_sprite.setRotation(frame.rotation * 180 / std::numbers::pi_v<float>);
		this->_sprite.setScale(scale);
		this->_sprite.setPosition(std::trunc(cx + w * scale.x / 2), std::trunc(cy + h * scale.y / 2));
		this->_sprite.textureHandle = frame.textureHandle;
		this->_sprite.setTextureRect(frame.textureBounds);
		game->textureMgr.render(this->_sprite);

		marker.setPosition(-4, -4);
		marker.setFillColor(sf::Color::Black);
		marker.setOutlineColor(sf::Color::White);
		marker.setOutlineThickness(2);
		game->screen->draw(marker);
	}
}
