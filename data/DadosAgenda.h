#pragma once
// Appointments, surgery bookings, rooms and cleared bookings.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosAgenda() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
}

class TDadosAgenda {
public:
    db::DataSet* Marcacao = nullptr;
    db::DataSource* xMarcacao = nullptr;
    db::DataSet* MarcaCir = nullptr;
    db::DataSource* xMarcaCir = nullptr;
    db::DataSet* Salas = nullptr;
    db::DataSource* xSalas = nullptr;
    db::DataSet* Limpos = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosAgenda* DadosAgenda();
