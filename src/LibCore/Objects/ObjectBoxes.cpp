#include <cmath>
#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	namespace
	{
		/// The corner (x, y) of a box turned about the centre (ox, oy) by the angle of s and c, then placed at the position.
		Vector2f turned(float x, float y, float ox, float oy, float s, float c, Vector2f position)
		{
			float rx = c * (x - ox) - s * (y - oy) + ox;
			float ry = s * (x - ox) + c * (y - oy) + oy;

			return {rx + position.x, ry - position.y};
		}

		/// Whether a frame's attack is refused by the victim frame's flags.
		bool flagsRefuse(const FrameData &v, const FrameData &a)
		{
			bool grab = a.oFlag.grab;
			bool projectile = a.dFlag.projectile;

			if (v.dFlag.invulnerable && !grab && !projectile)
				return true;
			if (v.dFlag.projectileInvul && projectile)
				return true;
			if (grab && (v.dFlag.grabInvulnerable || v.dFlag.airborne != a.dFlag.airborne))
				return true;
			if (v.dFlag.spiritInvul && a.oFlag.spiritElement)
				return true;
			if (v.dFlag.voidInvul && a.oFlag.voidElement)
				return true;
			if (v.dFlag.matterInvul && a.oFlag.matterElement)
				return true;
			// An attack whose three element bits are all clear or all set is neutral.
			bool neutral = a.oFlag.voidElement == a.oFlag.spiritElement && a.oFlag.spiritElement == a.oFlag.matterElement;

			return v.dFlag.neutralInvul && neutral;
		}

		/// Whether two unrotated rectangles meet; sharing an edge or a corner counts.
		bool overlapUnrotated(const Rectangle &h, const Rectangle &k)
		{
			return !(h.pt1.x > k.pt3.x || k.pt1.x > h.pt3.x || h.pt1.y > k.pt3.y || k.pt1.y > h.pt3.y);
		}

		bool overlapRotated(const Rectangle &h, const Rectangle &k)
		{
			return h.intersect(k) || h.isIn(k) || k.isIn(h);
		}

		/// A collision box's world left and top edges, truncated toward zero.
		Vector2i boxCorner(const Box &box, Vector2f position)
		{
			return {
				static_cast<int>(static_cast<float>(box.pos.x) + position.x),
				static_cast<int>(static_cast<float>(box.pos.y) - position.y)
			};
		}
	}

	Box Object::_applyModifiers(Box box) const
	{
		if (this->_direction)
			return box;
		box.pos.x = -box.pos.x - static_cast<int>(box.size.x);
		return box;
	}

	std::vector<Rectangle> Object::_getModifiedBoxes(const FrameData &data, const std::vector<Box> &boxes) const
	{
		std::vector<Rectangle> result;
		float cx = static_cast<float>(data.offset.x) * this->_dir;
		float cy = static_cast<float>(data.size.y) * -0.5f - static_cast<float>(data.offset.y);

		result.reserve(boxes.size());
		for (auto &authored : boxes) {
			auto box = this->_applyModifiers(authored);
			float L = box.pos.x;
			float T = box.pos.y;
			float W = box.size.x;
			float H = box.size.y;

			if (this->_rotation == 0) {
				result.push_back(placedBox(box, this->_position));
				continue;
			}

			float s = static_cast<float>(std::sin(static_cast<double>(this->_rotation)));
			float c = static_cast<float>(std::cos(static_cast<double>(this->_rotation)));
			// pt1 and pt3 turn about the centre cut to whole units, pt2 and pt4 about the exact one:
			// with an odd sprite height the two lie half a unit apart.
			float tx = std::trunc(cx);
			float ty = std::trunc(cy);

			result.push_back({
				turned(L, T, tx, ty, s, c, this->_position),
				turned(L, T + H, cx, cy, s, c, this->_position),
				turned(L + W, T + H, tx, ty, s, c, this->_position),
				turned(L + W, T, cx, cy, s, c, this->_position)
			});
		}
		return result;
	}

	std::vector<Rectangle> Object::_getModifiedHurtBoxes() const
	{
		auto data = this->getCurrentFrameData();

		return this->_getModifiedBoxes(*data, data->hurtBoxes);
	}

	std::vector<Rectangle> Object::_getModifiedHitBoxes() const
	{
		auto data = this->getCurrentFrameData();

		return this->_getModifiedBoxes(*data, data->hitBoxes);
	}

	bool Object::hits(const IObject &other) const
	{
		// Most objects show no hit box most of the time: answered before anything else.
		if (!this->showsHitBoxes())
			return false;

		auto victim = objectOf(other);

		if (this->_hasHit || !victim || this->isDisabled(other) || this->_team == victim->_team)
			return false;

		auto v = victim->getCurrentFrameData();
		auto a = this->getCurrentFrameData();

		if (a->hitBoxes.empty() || v->hurtBoxes.empty() || flagsRefuse(*v, *a))
			return false;

		auto hurt = victim->_getModifiedBoxes(*v, v->hurtBoxes);
		auto hit = this->_getModifiedBoxes(*a, a->hitBoxes);
		auto meet = this->_rotation == 0 && victim->_rotation == 0 ? overlapUnrotated : overlapRotated;

		for (auto &h : hurt)
			for (auto &k : hit)
				if (meet(h, k))
					return true;
		return false;
	}

	bool Object::collides(const IObject &other) const
	{
		auto o = objectOf(other);
		auto mine = this->getCurrentFrameData();

		if (!mine->collisionBox || !o)
			return false;

		auto theirs = o->getCurrentFrameData();

		if (!theirs || !theirs->collisionBox)
			return false;

		auto a = this->_applyModifiers(*mine->collisionBox);
		auto b = o->_applyModifiers(*theirs->collisionBox);
		auto ca = boxCorner(a, this->_position);
		auto cb = boxCorner(b, o->_position);
		auto aw = static_cast<int>(a.size.x);
		auto ah = static_cast<int>(a.size.y);
		auto bw = static_cast<int>(b.size.x);
		auto bh = static_cast<int>(b.size.y);

		return ca.x + aw > cb.x && cb.x + bw > ca.x && ca.y + ah > cb.y && cb.y + bh > ca.y;
	}

	void Object::collide(IObject &other)
	{
		auto o = objectOf(other);

		if (!o)
			return;

		auto boxA = this->_applyModifiers(*this->getCurrentFrameData()->collisionBox);
		auto boxB = o->_applyModifiers(*o->getCurrentFrameData()->collisionBox);
		float a = boxA.pos.x;
		float aw = boxA.size.x;
		float b = boxB.pos.x;
		float bw = boxB.size.x;
		float x1 = this->_position.x;
		float x2 = o->_position.x;
		// Equal x and equal priorities: this object goes left.
		bool right = x1 > x2 || (x1 == x2 && this->_cornerPriority > o->_cornerPriority);
		float mine;
		float theirs;

		if (right) {
			mine = (x2 + b + bw - a - x1) * 0.5f;
			theirs = (x1 + a - b - bw - x2) * 0.5f;
		} else {
			mine = (x2 + b - a - aw - x1) * 0.5f;
			theirs = (x1 + a + aw - b - x2) * 0.5f;
		}
		this->_position.x += mine;
		o->_position.x += theirs;
	}
}
