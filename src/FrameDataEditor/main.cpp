/*
 * Hands the command line to the editor shell and returns its exit code.
 */
#include "FrameDataEditor/EditorShell.hpp"

int main(int argc, char **argv)
{
	return Emberlattice::editorMain(argc, argv);
}
