#pragma once
// Admissions: account parts, treatments, mat/med lines, bed
// periods, wards and beds, nutrition, diets and prescription times.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosInternacao() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosInternacao {
public:
    db::DataSet* Inter2 = nullptr;
    db::DataSource* xInter2 = nullptr;
    db::DataSource* DataSource1 = nullptr;
    db::DataSet* Inter3 = nullptr;
    db::DataSource* xInter3 = nullptr;
    db::DataSet* Inter32 = nullptr;
    db::DataSource* xInter32 = nullptr;
    db::Query* xInter32p = nullptr;
    db::Query* Consulta = nullptr;
    db::DataSet* Inter4 = nullptr;
    db::DataSource* xInter4 = nullptr;
    db::DataSet* Inter4x = nullptr;
    db::DataSet* Alas = nullptr;
    db::DataSource* xAlas = nullptr;
    db::DataSet* Leitos = nullptr;
    db::DataSource* xLeitos = nullptr;
    db::DataSet* Leitosx = nullptr;
    db::DataSet* Tratamento = nullptr;
    db::DataSource* xTratamento = nullptr;
    db::DataSet* CPSNUT = nullptr;
    db::DataSource* xCPSNUT = nullptr;
    db::DataSet* Dieta = nullptr;
    db::DataSource* xDieta = nullptr;
    db::DataSet* HorariosPresc = nullptr;
    db::DataSource* xHorariosPresc = nullptr;
    db::Query* AtualizaLeito = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosInternacao* DadosInternacao();
