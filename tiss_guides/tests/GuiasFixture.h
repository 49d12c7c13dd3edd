#pragma once
// An outpatient attendance of insurer 10 with services of every type the
// guides tell apart, and the reading of a printed guide's boxes.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>

#include "data/tests/AtendimentoFixture.h"
#include "platform/report/Capture.h"
#include "tests/support/ScriptedMessages.h"

class GuiasFixture : public AtendimentoFixture {
protected:
    void SetUp() override;

    // A procedure item of attendance 1 (or `cps`); returns its key.
    int item(int servico, double valor, const QString& extra = {}, const QString& valoresExtra = {}, int cps = 1, int medico = 1,
             double quantidade = 1);
    // A material or medicine item of class `classe` with its total.
    void matmed(const QString& classe, double total, const QString& cobrar = QStringLiteral("S"), int cps = 1);
    // A professional and a request of the attendance.
    void medico(int codigo, const QString& nome);
    void pedido(int servico, int quantidade, int cps = 1);
    // A company parameter of the insurer (system "CONVENIO" + code).
    void parametroConvenio(const QString& nome, const QString& valor, int convenio = 10);

    // The text just under a caption (the box's value) on a page; "<sem ...>" without the caption.
    static QString abaixo(const report::TextCapture& c, const QString& rotulo, int pagina = 1);
    // Whether a text is on a page.
    static bool naPagina(const report::TextCapture& c, const QString& texto, int pagina);
    // The services: procedure codes by type.
    // Any message the guides show fails the test instead of waiting.
    tav::test::ScriptedMessages msgs;
    static constexpr int sHon = 901, sExame = 902, sTaxa = 903, sAluguel = 904, sNebul = 905, sGas = 906, sDiaria = 907, sFisio = 908,
                         sPacote = 909, sConsulta = 910, sConsultaPS = 911;
};
