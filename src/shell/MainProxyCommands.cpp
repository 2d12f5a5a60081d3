#include "untMain.h"

void TForm1::miSpeedClick() {}
void TForm1::IEProxyE1Click() {}
void TForm1::IEProxyE2Click() {}
void TForm1::IEProxyD1Click() {}
void TForm1::miSavePacClick() {}
void TForm1::N7Click() {}
void TForm1::L1Click() {}
void TForm1::miListSaveClick() {}
void TForm1::miKakunin_kunClick() {}
void TForm1::miShindan_kunClick() {}
void TForm1::miCallPageClick() {}
