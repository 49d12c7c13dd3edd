#pragma once
// The accessor of the program's shared data module, for code that only
// hands the module on or asks whether there is one: the class itself
// (data/Arquivos.h) is needed only where its datasets are read.
class TDados;

// The program's shared data module.
TDados* Dados();
void setDados(TDados* d);
