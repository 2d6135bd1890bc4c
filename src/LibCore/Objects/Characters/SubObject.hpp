#ifndef EMBERLATTICE_SUBOBJECT_HPP
#define EMBERLATTICE_SUBOBJECT_HPP

#include "LibCore/Objects/Object.hpp"

namespace Emberlattice
{
	class Character;

	/// A battle object that a Character spawned: it knows its owner, the owner's side and the spawn-table
	/// index it was made from, which the battle state image records to re-create it through the owner.
	/// Never touches a Character whose combo limit is reached. Class id 2, drawn on layer 100.
	class SubObject : public Object {
	protected:
		/// The owner's spawn-table index this object was made from.
		uint32_t _id;
		/// The owner's side: true when its team is not 0.
		bool _owner;
		/// Not owned.
		Character *_ownerObj;

	public:
		SubObject(unsigned id, bool owner, Character *ownerObj);

		/// False against a Character any of whose four limits is 100 or more; else the Object rules.
		/// It and every override answer false while the current frame has no hit box, so the battle
		/// asks a sub-object that shows none nothing.
		bool hits(const IObject &other) const override;
		unsigned getClassId() const override;
		int getLayer() const override;
		/// Object's and KIND_SUBOBJECT.
		unsigned getKinds() const override;

		// Inline: every battle image reads them for each sub-object.
		bool getOwner() const { return this->_owner; }
		unsigned getId() const { return this->_id; }
		Character *getOwnerObj() const { return this->_ownerObj; }

		/// Makes this object, kept from before a restore of the battle, what its owner's spawn of the
		/// same entry makes outside the state image (the frame cache invalid, boxes hidden, the sprite's
		/// colour and what else the image leaves out), so that the image restored into it gives the
		/// object a new spawn would. Overrides call it first.
		virtual void prepareReuse();

	protected:
		/// Also lets the owner spawn the frame's sub-object; that spawn takes none of the owner's slots.
		void _applyNewAnimFlags() override;
	};
}

#endif //EMBERLATTICE_SUBOBJECT_HPP
