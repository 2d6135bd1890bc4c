/*
 * Passes the command line to gameMain and returns its result as exit status.
 */
#include "Game/GameMain.hpp"

int main(int argc, char **argv)
{
	return Emberlattice::gameMain(argc, argv);
}
