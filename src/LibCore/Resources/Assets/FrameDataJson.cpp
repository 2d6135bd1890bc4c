/*
 * Converts frame data between JSON and FrameData records. loadFile parses a file's text and passes
 * it to loadFileJson, which walks actions, then blocks, then frames, and builds each record with
 * the FrameData constructor. That constructor checks and reads the keys, then takes the texture
 * and the sounds, and last fills sizes left at zero from the texture. toJson goes the other way
 * and leaves out keys whose value is at a default, so the two sides must agree on those defaults.
 * Both directions need the game object, through which they reach the texture manager.
 */
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <type_traits>
#include <nlohmann/json.hpp>
#include "LibCore/Resources/Assets/FrameData.hpp"
#include "LibCore/Resources/Game.hpp"
#include "LibCore/Assert.hpp"

// Every shape check reports the expression it tests, as written here.
#define CHECK(cond) DEBUG_ASSERT_MSG(cond, "Invalid json")

// Presence is tested before the element is read, because operator[] on a const json object has no
// defined result for an absent key. The macro expands to several statements, so it must stand
// inside braces: after a bare if, only the first check would be conditional.
#define CHECK_VECTOR(json) \
	CHECK(json.is_object()); \
	CHECK(json.contains("x")); \
	CHECK(json.contains("y")); \
	CHECK(json["x"].is_number()); \
	CHECK(json["y"].is_number())

#define CHECK_BOX(json) \
	CHECK(json.is_object()); \
	CHECK(json.contains("left")); \
	CHECK(json.contains("top")); \
	CHECK(json.contains("width")); \
	CHECK(json.contains("height")); \
	CHECK(json["left"].is_number()); \
	CHECK(json["top"].is_number()); \
	CHECK(json["width"].is_number()); \
	CHECK(json["height"].is_number())

// The READ macros expect a json named data and a FrameData as this. An absent key leaves the field
// as it was, while a key present with null counts as present and is refused by the type check.
#define READ_STRING(key, field) \
	if (data.contains(key)) { \
		CHECK(data[key].is_string()); \
		this->field = data[key].get_ref<const std::string &>(); \
	}

// The type is passed apart from the field because the field may be a wrapper, as priority is; it
// selects between the integer and the float conversion.
#define READ_NUMBER(key, field, type) \
	if (data.contains(key)) { \
		CHECK(data[key].is_number()); \
		this->field = number<type>(data[key]); \
	}

#define READ_VECTOR(key, field, type) \
	if (data.contains(key)) { \
		CHECK_VECTOR(data[key]); \
		this->field = vector<type>(data[key]); \
	}

// Boxes are appended in file order, each one checked before it is read. An empty array leaves the
// list empty, and toJson then writes no key for it.
#define READ_BOX_LIST(key, field) \
	if (data.contains(key)) { \
		CHECK(data[key].is_array()); \
		for (auto &box : data[key]) { \
			CHECK_BOX(box); \
			this->field.push_back(readBox(box)); \
		} \
	}

namespace Emberlattice
{
	namespace
	{
		// A floating value is truncated toward zero; one beyond 64 bits saturates there first.
		// The integer is then taken modulo the field's width, as integers in the file are.
		template<typename T>
		T integer(const nlohmann::json &value)
		{
			// Integers skip the detour through double, which holds only 53 bits exactly, so a
			// 64-bit flag word keeps its low bits.
			if (!value.is_number_float())
				return value.get<T>();

			double d = std::trunc(value.get<double>());

			// The bound is 2 to the 64th because a double cannot hold UINT64_MAX itself, and it is
			// tested first because casting an out-of-range double is undefined. In a 32-bit
			// unsigned field 4294967297.5 gives 1 and 1e20 gives 4294967295.
			if (d >= 0)
				return static_cast<T>(d < 18446744073709551616.0 ? static_cast<uint64_t>(d) : UINT64_MAX);
			// Negative values go through the signed type, since casting them straight to an
			// unsigned one is undefined: -1.5 becomes -1, which a 32-bit unsigned field stores as
			// 4294967295.
			return static_cast<T>(d >= -9223372036854775808.0 ? static_cast<int64_t>(d) : INT64_MIN);
		}

		// A number beyond the float range saturates at its largest finite value.
		float floating(const nlohmann::json &value)
		{
			double d = value.get<double>();

			// The clamp has to precede the cast, as converting a double outside the float range is
			// undefined: 1e300 gives FLT_MAX.
			return static_cast<float>(std::fmax(-FLT_MAX, std::fmin(d, FLT_MAX)));
		}

		template<typename T>
		T number(const nlohmann::json &value)
		{
			if constexpr (std::is_floating_point_v<T>)
				return floating(value);
			else
				return integer<T>(value);
		}

		template<typename T>
		Vector2<T> vector(const nlohmann::json &value)
		{
			// Both elements must exist, so callers run CHECK_VECTOR on the value first; readBox
			// relies on CHECK_BOX in the same way.
			return {number<T>(value["x"]), number<T>(value["y"])};
		}

		Box readBox(const nlohmann::json &value)
		{
			return {
				{number<int>(value["left"]), number<int>(value["top"])},
				{number<unsigned>(value["width"]), number<unsigned>(value["height"])}
			};
		}

		template<typename T>
		nlohmann::json writeVector(const Vector2<T> &value)
		{
			// A list of pairs that each start with a string becomes a json object, not an array.
			// Widening a float to double is exact, so reading the number back gives the same
			// float.
			if constexpr (std::is_floating_point_v<T>)
				return {{"x", static_cast<double>(value.x)}, {"y", static_cast<double>(value.y)}};
			else
				return {{"x", value.x}, {"y", value.y}};
		}
	}

	namespace
	{
		/// The frames of a file share one palette: each reuses the key the previous one built on this
		/// thread while the palette stays the same.
		std::shared_ptr<const PaletteKey> sharedPaletteKey(const FrameData::Palette &palette)
		{
			// One slot per thread needs no lock. Replacing it does not disturb earlier frames,
			// which share ownership of the key they were given.
			thread_local std::shared_ptr<const PaletteKey> last;

			if (!last || !last->matches(palette))
				last = std::make_shared<const PaletteKey>(palette);
			return last;
		}
	}

	// Delegating to the default constructor makes a throw below run the destructor,
	// which releases the texture, the sounds and the collision box taken so far.
	FrameData::FrameData(const nlohmann::json &data, const std::string &folder, const Palette &palette) :
		FrameData()
	{
		this->_folder = folder;
		this->_palette = palette;
		// An empty palette or lists of unequal length get no key.
		if (!palette.first.empty() && palette.first.size() == palette.second.size())
			this->_paletteKey = sharedPaletteKey(palette);
		CHECK(data.is_object());
		CHECK(data.contains("sprite"));
		CHECK(data["sprite"].is_string());
		this->texturePath = data["sprite"].get_ref<const std::string &>();
		READ_STRING("sound", soundPath);
		READ_STRING("hit_sound", hitSoundPath);
		READ_VECTOR("offset", offset, int);
		READ_VECTOR("size", size, unsigned);
		// An absent gravity or snap stays unset, which toJson tells apart from a vector of zeros;
		// priority behaves the same way.
		READ_VECTOR("gravity", gravity, float);
		READ_VECTOR("snap", snap, float);
		if (data.contains("texture_bounds")) {
			CHECK_BOX(data["texture_bounds"]);
			this->textureBounds = readBox(data["texture_bounds"]);
		}
		if (data.contains("rotation")) {
			CHECK(data["rotation"].is_number());

			double degrees = floating(data["rotation"]);

			// The inner fmod can be negative, so a full turn is added and the result reduced again
			// to at least 0 and below 360: -90 gives 270, and 450 gives 90.
			degrees = std::fmod(std::fmod(degrees, 360) + 360, 360);
			this->rotation = static_cast<float>(degrees * std::numbers::pi / 180);
		}
		READ_BOX_LIST("hurt_boxes", hurtBoxes);
		READ_BOX_LIST("hit_boxes", hitBoxes);
		READ_NUMBER("marker", specialMarker, unsigned);
		READ_NUMBER("defense_flag", dFlag.flags, uint32_t);
		// Read as a whole 64-bit word, so bit 34, which is 17179869184, arrives intact.
		READ_NUMBER("offense_flag", oFlag.flags, uint64_t);
		if (data.contains("collision_box")) {
			CHECK_BOX(data["collision_box"]);
			// The record owns this allocation; a null pointer means the frame has no collision
			// box, and toJson then omits the key.
			this->collisionBox = new Box(readBox(data["collision_box"]));
		}
		READ_NUMBER("block_stun", blockStun, unsigned);
		READ_NUMBER("chip_damage", chipDamage, unsigned);
		READ_NUMBER("priority", priority, unsigned);
		READ_NUMBER("hit_stun", hitStun, unsigned);
		READ_NUMBER("untech", untech, unsigned);
		READ_NUMBER("guard_damage", guardDmg, unsigned);
		READ_NUMBER("prorate", prorate, float);
		READ_NUMBER("min_prorate", minProrate, float);
		READ_NUMBER("neutral_limit", neutralLimit, unsigned);
		READ_NUMBER("void_limit", voidLimit, unsigned);
		READ_NUMBER("spirit_limit", spiritLimit, unsigned);
		READ_NUMBER("matter_limit", matterLimit, unsigned);
		READ_NUMBER("push_back", pushBack, int);
		READ_NUMBER("push_block", pushBlock, int);
		READ_NUMBER("duration", duration, unsigned);
		READ_NUMBER("subobject", subObjectSpawn, int);
		READ_NUMBER("mana_gain", manaGain, unsigned);
		READ_NUMBER("mana_cost", manaCost, unsigned);
		READ_NUMBER("hit_player_hit_stop", hitPlayerHitStop, unsigned);
		READ_NUMBER("hit_opponent_hit_stop", hitOpponentHitStop, unsigned);
		READ_NUMBER("block_player_hit_stop", blockPlayerHitStop, unsigned);
		READ_NUMBER("block_opponent_hit_stop", blockOpponentHitStop, unsigned);
		READ_NUMBER("damage", damage, unsigned);
		READ_VECTOR("speed", speed, int);
		READ_VECTOR("hit_speed", hitSpeed, int);
		READ_VECTOR("counter_hit_speed", counterHitSpeed, int);

		// The lookup below is passed no path or palette, so the members set above must be in place
		// before it runs.
		Vector2u textureSize;

		// Lists of different lengths go through the load that reports them.
		if (palette.first.size() == palette.second.size())
			this->textureHandle = this->_lookUpTexture(&textureSize);
		else
			this->textureHandle = game->textureMgr.load(folder + "/" + this->texturePath, palette, &textureSize);
		// On an empty path, index 0 yields the null character, so the flag is false here and true
		// for the hit sound.
		this->soundHandle = this->_loadSound(this->soundPath, this->soundPath[0] == 'a');
		// The cast matters because isdigit is undefined for negative values, which a plain char
		// may hold.
		this->hitSoundHandle = this->_loadSound(this->hitSoundPath, !std::isdigit(static_cast<unsigned char>(this->hitSoundPath[0])));
		// Each axis is filled on its own, bounds before size, since size copies the finished
		// bounds. With a 64 by 32 texture, bounds of 16 by 0 become 16 by 32, and a size of 0 by 0
		// then becomes 16 by 32 too.
		if (this->textureBounds.size.x == 0)
			this->textureBounds.size.x = textureSize.x;
		if (this->textureBounds.size.y == 0)
			this->textureBounds.size.y = textureSize.y;
		if (this->size.x == 0)
			this->size.x = this->textureBounds.size.x;
		if (this->size.y == 0)
			this->size.y = this->textureBounds.size.y;
	}

	nlohmann::json FrameData::toJson() const
	{
		nlohmann::json result = nlohmann::json::object();
		auto textureSize = game->textureMgr.getTextureSize(this->textureHandle);

		result["sprite"] = this->texturePath;
		if (!this->soundPath.empty())
			result["sound"] = this->soundPath;
		if (!this->hitSoundPath.empty())
			result["hit_sound"] = this->hitSoundPath;
		if (this->offset.x || this->offset.y)
			result["offset"] = writeVector(this->offset);
		// Left out only when it equals both the texture and the bounds. A 64 by 32 size on a 64 by
		// 32 texture with 16 by 32 bounds is written, because a load without the key would give 16
		// by 32.
		if (this->size != textureSize || this->size != this->textureBounds.size)
			result["size"] = writeVector(this->size);
		if (this->gravity)
			result["gravity"] = writeVector(*this->gravity);
		if (this->snap)
			result["snap"] = writeVector(*this->snap);
		if (this->textureBounds.pos.x || this->textureBounds.pos.y || this->textureBounds.size != textureSize)
			result["texture_bounds"] = this->textureBounds;
		// Radians go back to degrees in the constructor's range, so a rotation read as -90 is
		// written as about 270.
		if (this->rotation != 0)
			result["rotation"] = static_cast<double>(this->rotation * 180) / std::numbers::pi;
		if (!this->hurtBoxes.empty())
			result["hurt_boxes"] = this->hurtBoxes;
		if (!this->hitBoxes.empty())
			result["hit_boxes"] = this->hitBoxes;

		// Indexing result inserts the key, so the condition is tested first. A value omitted here
		// must be the one the default constructor leaves, or a reload would change it.
		auto setIf = [&result](const char *key, auto value, bool condition) {
			if (condition)
				result[key] = value;
		};

		setIf("marker", this->specialMarker, this->specialMarker != 0);
		setIf("defense_flag", this->dFlag.flags, this->dFlag.flags != 0);
		setIf("offense_flag", this->oFlag.flags, this->oFlag.flags != 0);
		if (this->collisionBox)
			result["collision_box"] = *this->collisionBox;
		setIf("block_stun", this->blockStun, this->blockStun != 0);
		setIf("chip_damage", this->chipDamage, this->chipDamage != 0);
		if (this->priority)
			result["priority"] = *this->priority;
		setIf("hit_stun", this->hitStun, this->hitStun != 0);
		setIf("untech", this->untech, this->untech != 0);
		setIf("guard_damage", this->guardDmg, this->guardDmg != 0);
		setIf("prorate", static_cast<double>(this->prorate), this->prorate != 0);
		setIf("min_prorate", static_cast<double>(this->minProrate), this->minProrate != 0);
		setIf("neutral_limit", this->neutralLimit, this->neutralLimit != 0);
		setIf("void_limit", this->voidLimit, this->voidLimit != 0);
		setIf("spirit_limit", this->spiritLimit, this->spiritLimit != 0);
		setIf("matter_limit", this->matterLimit, this->matterLimit != 0);
		setIf("push_back", this->pushBack, this->pushBack != 0);
		setIf("push_block", this->pushBlock, this->pushBlock != 0);
		// The omitted value is 1, not 0, so a duration of 0 is written out.
		setIf("duration", this->duration, this->duration != 1);
		setIf("subobject", this->subObjectSpawn, this->subObjectSpawn != 0);
		setIf("mana_gain", this->manaGain, this->manaGain != 0);
		setIf("mana_cost", this->manaCost, this->manaCost != 0);
		setIf("hit_player_hit_stop", this->hitPlayerHitStop, this->hitPlayerHitStop != 0);
		setIf("hit_opponent_hit_stop", this->hitOpponentHitStop, this->hitOpponentHitStop != 0);
		setIf("block_player_hit_stop", this->blockPlayerHitStop, this->blockPlayerHitStop != 0);
		setIf("block_opponent_hit_stop", this->blockOpponentHitStop, this->blockOpponentHitStop != 0);
		setIf("damage", this->damage, this->damage != 0);
		if (this->speed.x || this->speed.y)
			result["speed"] = writeVector(this->speed);
		if (this->hitSpeed.x || this->hitSpeed.y)
			result["hit_speed"] = writeVector(this->hitSpeed);
		if (this->counterHitSpeed.x || this->counterHitSpeed.y)
			result["counter_hit_speed"] = writeVector(this->counterHitSpeed);
		return result;
	}

	FrameData::ActionMap FrameData::loadFileJson(const nlohmann::json &json, const std::string &folder, const Palette &palette)
	{
		ActionMap result;

		game->logger.debug("Loading json");
		CHECK(json.is_array());
		for (auto &val : json) {
			CHECK(val.is_object());
			CHECK(val.contains("action"));
			CHECK(val.contains("framedata"));

			auto &action = val["action"];
			auto &framedata = val["framedata"];

			CHECK(action.is_number());
			CHECK(framedata.is_array());
			CHECK(!framedata.empty());

			// An action listed twice reaches the same entry, and its later blocks are appended
			// after the earlier ones.
			auto &blocks = result[integer<unsigned>(action)];

			// Records are built in place and never relocated: a copy would take and release references.
			blocks.reserve(blocks.size() + framedata.size());
			for (auto &block : framedata) {
				CHECK(block.is_array());
				// Together with the check on framedata, this rule gives an accepted action at
				// least one block and every block at least one frame.
				CHECK(!block.empty());

				auto &frames = blocks.emplace_back();

				frames.reserve(block.size());
				for (auto &frame : block)
					frames.emplace_back(frame, folder, palette);
			}
		}
		return result;
	}

	FrameData::ActionMap FrameData::loadFile(const std::string &path, const std::string &folder, const Palette &palette)
	{
		game->logger.debug("Loading framedata file " + path);
		// Malformed text makes parse throw before a single frame is built.
		return loadFileJson(nlohmann::json::parse(game->fileMgr.readFull(path)), folder, palette);
	}
}
