#include "untMain.h"

void TForm1::ipMailClick()
{
}
