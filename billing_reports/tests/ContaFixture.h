#pragma once
// Attendance 1 of the test database as an admission from 10/03/2026 to
// 13/03/2026 15:00 on the insurer 10 (TISS 4.01.00), with two account parts
// (treatments 1 "CLINICO", closed on 12/03, and 2 "UTI", open), procedure
// lines of several service types and charge flags, material lines with a
// prosthesis, and the stock and financial databases beside the main one.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>

#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"

class TFormConta;
namespace db {
class Database;
}
namespace report {
class Report;
}

class ContaFixture : public AtendimentoFixture {
protected:
    QString outrosBancos() const override;
    void SetUp() override;
    void TearDown() override;

    // Inserts a procedure line; returns its key.
    int procedimento(int tratamento, int servico, const QString& codigo, int medico, double valor, const QString& cobrar,
                     const QDate& data, const QTime& hora, int quantidade = 1);
    int material(int tratamento, int codigomm, int quantidade, double valor, const QString& cobrar, const QDate& data,
                 const QTime& hora = QTime(12, 0));
    void executaEm(db::Database* banco, const QString& sql);
    // The insurer's TISS version, with the shared insurer list standing on it again.
    void versaoTiss(const QString& versao);
    QVariant noFinanceiro(const QString& sql) const;

    // Only the account part given is marked in the window.
    void soParte(int parte);
    // The account print window on the attendance, activated; its prints
    // are captured instead of previewed.
    TFormConta& janela();
    report::TextCapture ultima;   // the text of the last print shown
    report::Document ultimoDoc;   // and its pages
    int impressos = 0;
    std::unique_ptr<TFormConta> m_janela;
};

// The text printed nearest to the right of a label on its line (the value
// beside "TOTAL GERAL DA CONTA:").
QString valorAoLado(const report::TextCapture& c, const QString& rotulo);
// The text printed under a caption on that page (the guides' totals stand beneath theirs).
QString valorAbaixo(const report::TextCapture& c, const QString& rotulo, int pagina = 1);
