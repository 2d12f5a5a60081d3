#include "untMain.h"

void TForm1::miConfigClick()
{
}

void TForm1::ipConfigClick()
{
    miConfig->trigger();
}
