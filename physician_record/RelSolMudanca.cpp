/*
 * Builds the letter in which a patient asks to move to another provider of the endocrinopathy
 * programme. The current attendance gives the patient's key and the date, a query of its own gives
 * the patient's data, and the company data gives the new provider's name and the city.
 * PedidoMudanca words the request and RelSolMudanca places it above the signature and the contact
 * phones. The shared attendance must be loaded and on the right row before the call, as it is used
 * without a test.
 */
#include "physician_record/RelSolMudanca.h"

#include <QtCore/QDate>

#include "clinical_documents/ReceitaComum.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "physician_record/FichasEspecialidade.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"

namespace fichasesp {

namespace {

// A4's width of 210 less the two side margins of 15; it has to follow the margins given to
// setPage.
constexpr double solMudancaLargura = 180;

// A phone line, or underscores to write one in.
QString solMudancaTelefone(int ordem, const QString& numero)
{
    // The second phone, when not stored, prints as "2 - " and the underscores.
    return QString::number(ordem) + QStringLiteral(" - ") + (numero.isEmpty() ? QStringLiteral("__________________") : numero);
}

}  // namespace

// The previous provider is left as underscores to be filled in by hand; razaoSocial is the new
// one. An empty argument simply leaves its place in the sentence blank.
QString PedidoMudanca(const QString& paciente, const QString& matricula, const QString& razaoSocial)
{
    return QStringLiteral("Eu, ") + paciente + QStringLiteral(", cadastro no Planserv  n° ") + matricula +
           QStringLiteral(", solicito a mudança e atendimento  ") + QStringLiteral("no  programa  de endocrinopatias da clinica / Hospital ") +
           QStringLiteral("______________________________") +
           QStringLiteral(" em que fui atendido por endocrinologista anteriormente, para a nova Clínica/") + QStringLiteral("Hospital ") +
           razaoSocial;
}

report::Document RelSolMudanca()
{
    using namespace report;
    // The patient as stored, read on its own: the shared patient may stand on an older reading.
    db::Query paciente(SGBD()->Fatura, SGBD()->TransFatura);
    paciente.setSql(QStringLiteral("SELECT A_NOME, MATRICULA, TELEFONE, CELULAR FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC"));
    // The key comes from the attendance, so the letter follows the row CPS1 stands on.
    paciente.setParam(QStringLiteral("CODIGOPAC"), receita::campoInteiro(DadosAtendimento()->CPS1, "CODIGOPAC"));
    paciente.open();
    db::Query* empresa = DadosEmpresa() ? DadosEmpresa()->Empresas : nullptr;
    Report r;
    r.title = QStringLiteral("SOLICITAÇÃO DE MUDANÇA DE PRESTADOR");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 15, 15, 15});
    Band& b = r.addBand(BandType::Title, 175);
    b.autoStretch = true;
    b.addLabel(0, 2, solMudancaLargura, 7, r.title, Font(QStringLiteral("Arial"), 13, true)).setAlign(Align::Center);
    b.addLabel(0, 11, solMudancaLargura, 7, QStringLiteral("PROGRAMA DE ENDOCRINOPATIAS"), Font(QStringLiteral("Arial"), 12, true))
        .setAlign(Align::Center);
    b.addMemo(0, 35, solMudancaLargura, 30,
              PedidoMudanca(receita::campo(&paciente, "A_NOME"), receita::campo(&paciente, "MATRICULA"), receita::campo(empresa, "RAZAOSOCIAL")))
        .setFont(Font(QStringLiteral("Arial"), 12, true));
    // The date of the attendance, not of printing, so a later reprint carries the same date.
    const QDate dia = receita::campoData(DadosAtendimento()->CPS1, "A_DATAFAT").date();
    b.addLabel(0, 80, solMudancaLargura, 6, LocalEData(receita::campo(empresa, "CIDADE"), dia), Font(QStringLiteral("Arial"), 11));
    // Centred for signing: (180 - 100) / 2 = 40.
    b.addShape(40, 110, 100, 0.3, ShapeType::HorizontalLine);
    b.addLabel(40, 111, 100, 6, QStringLiteral("Assinatura do Beneficiário"), Font(QStringLiteral("Arial"), 10)).setAlign(Align::Center);
    b.addLabel(0, 130, solMudancaLargura, 6, QStringLiteral("Telefones para contato :"), Font(QStringLiteral("Arial"), 11, true));
    b.addLabel(0, 138, solMudancaLargura, 6, solMudancaTelefone(1, receita::campo(&paciente, "TELEFONE")), Font(QStringLiteral("Arial"), 11));
    b.addLabel(0, 146, solMudancaLargura, 6, solMudancaTelefone(2, receita::campo(&paciente, "CELULAR")), Font(QStringLiteral("Arial"), 11));
    return r.layout();
}

}  // namespace fichasesp
