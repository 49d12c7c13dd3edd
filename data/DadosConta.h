#pragma once
// The account items of the attendance: procedures (CPS2),
// materials and medicines (CPS3), exam requests (CPS6), fees (CPS7), the
// patient's exams and the card machines.
// One area of the shared data module (data/Arquivos.h), which builds and
// owns its datasets; a file reads them through DadosConta() and includes
// only the headers of the areas it reads.

namespace db {
class DataSet;
class DataSource;
class Query;
}

class TDadosConta {
public:
    db::DataSet* CPS2 = nullptr;
    db::DataSource* xCPS2 = nullptr;
    db::DataSet* CPS3 = nullptr;
    db::DataSource* xCPS3 = nullptr;
    db::DataSet* CPS6 = nullptr;
    db::DataSource* xCPS6 = nullptr;
    db::DataSet* CPS7 = nullptr;
    db::DataSource* xCPS7 = nullptr;
    db::DataSet* ExamPaciente = nullptr;
    db::DataSource* xExamPaciente = nullptr;
    db::Query* Maquineta = nullptr;
    db::DataSource* xMaquineta = nullptr;
};

// The area of the shared data module alive now; nullptr when there is none.
TDadosConta* DadosConta();
