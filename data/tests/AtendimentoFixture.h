#pragma once
// An attendance of the demo database with its insurer, professional,
// patient, fee tables and currencies, opened through the shared datasets as
// the attendance window opens it; the tests type into CPS1 and CPS2.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <functional>

#include "data/Parametros.h"
#include "data/tests/DataFixture.h"

namespace db {
class DataSet;
}

class AtendimentoFixture : public DadosFixture {
protected:
    void SetUp() override;
    void TearDown() override;
    // SetUp on the attendance's rows and those `linhas` puts in (statements
    // alone, run before the shared data module exists), made once per
    // program under the name `modelo` and copied for every case.
    void SetUpComLinhas(const QString& modelo, const std::function<void()>& linhas);

    // A company parameter as the main window's cache gives it.
    void parametro(const QString& nome, const QString& valor);
    // The session's user (its USUARIOS row must exist).
    void logaUsuario(int codigo);
    // Stands CPS1 (and its items) on the attendance.
    void abreAtendimento(int codigo = 1);
    // Appends an item dated at the attendance's day and the given time,
    // with the route, then writes the code as a grid would.
    void lancaItem(const QString& codigo, const QString& via = QString(), const QTime& hora = QTime(10, 0),
                   const QDate& data = QDate());
    double valorItem() const;
    QString campoItem(const char* nome) const;
    // The demo set as ./run.sh lays it: the test template holds schema/main
    // and schema/demo; this adds the folders atendimentos and prontuario.
    void carregaDemonstracao();

    // The attendance's day (a Tuesday).
    const QDate dia = QDate(2026, 3, 10);
    CacheParametros cache;

private:
    // The user, professional, patient, fee tables, currencies, insurer and attendance 1.
    void linhasDoAtendimento();
};
