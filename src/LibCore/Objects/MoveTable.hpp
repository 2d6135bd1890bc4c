#ifndef EMBERLATTICE_MOVETABLE_HPP
#define EMBERLATTICE_MOVETABLE_HPP

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include "LibCore/Resources/Assets/FrameData.hpp"

namespace Emberlattice
{
	/// A battle object's move data (action id, then blocks, then frames) held so that the objects of
	/// one kind share one table read-only. Copies point at the same table, and entry() shows one action
	/// of a table as the only action 0 of a view that shares it: a fighter's sub-objects view their
	/// entry of the owner's sub-object table, so that making one copies no frame.
	///
	/// Looking frames up never copies, through any accessor. operator[], erase and own first make the
	/// table this holder's own when another holder shares it (a view always gets a table of its own,
	/// with its action 0), copying the frames as a copy of the map would have, so that changes made
	/// through them reach no other holder; what at, find, begin and end return is the shared table's
	/// and is changed only by the table's single holder. Iterating a view gives its entry under the
	/// action id of the table it shows.
	///
	/// Not thread-safe: the holders of one table are used on one thread at a time (a battle's).
	class MoveTable {
	public:
		using Map = FrameData::ActionMap;
		using Blocks = Map::mapped_type;
		using iterator = Map::iterator;
		using const_iterator = Map::const_iterator;

	private:
		std::shared_ptr<Map> _map;
		/// For a view, the entry of _map it shows as action 0.
		iterator _entry;
		bool _view = false;

		/// A whole table's map, an empty one when none was given; a view's table.
		Map &_shared() const { return this->_map ? *this->_map : _none(); }
		static Map &_none();
		/// Throws what std::map::at throws for a missing key.
		[[noreturn]] static void _outOfRange();
		/// The table to change, made this holder's own first.
		Map &_own();

	public:
		/// No move.
		MoveTable() = default;
		/// A table of its own.
		MoveTable(Map map);
		/// A table of its own whose action 0 is a copy of blocks: the single move of a sub-object.
		MoveTable(const Blocks &blocks);
		MoveTable(std::initializer_list<Blocks::value_type> blocks);

		/// Replaces this holder's table by a table of its own.
		MoveTable &operator=(Map map);

		/// A view that shows this table's action as its action 0 and shares the table. Throws
		/// std::out_of_range ("map::at") when this table has no such action.
		MoveTable entry(unsigned action) const;
		/// Whether both hold the same table (a view holds the table it shows an entry of).
		bool shares(const MoveTable &other) const;

		// The lookups are inline: every object's playback makes several a tick.
		const_iterator begin() const { return const_cast<MoveTable *>(this)->begin(); }
		const_iterator end() const { return const_cast<MoveTable *>(this)->end(); }
		const_iterator find(unsigned action) const { return const_cast<MoveTable *>(this)->find(action); }
		/// Throws std::out_of_range ("map::at") for an action the table lacks.
		const Blocks &at(unsigned action) const { return const_cast<MoveTable *>(this)->at(action); }
		size_t count(unsigned action) const;
		bool contains(unsigned action) const;
		size_t size() const;
		bool empty() const;
		/// The whole table's map; a view has none (an assertion fails).
		const Map &map() const;

		iterator begin() { return this->_view ? this->_entry : this->_shared().begin(); }
		iterator end() { return this->_view ? std::next(this->_entry) : this->_shared().end(); }
		iterator find(unsigned action)
		{
			if (this->_view)
				return action == 0 ? this->_entry : this->end();
			return this->_shared().find(action);
		}
		Blocks &at(unsigned action)
		{
			if (!this->_view)
				return this->_shared().at(action);
			if (action != 0)
				_outOfRange();
			return this->_entry->second;
		}
		/// The action's blocks in this holder's own table, added empty when it lacks them.
		Blocks &operator[](unsigned action);
		/// Removes the action from this holder's own table.
		size_t erase(unsigned action);
		/// The map of this holder's own table.
		Map &own();
	};
}

#endif //EMBERLATTICE_MOVETABLE_HPP
