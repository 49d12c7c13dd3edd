/*
 * Builds the printed record cover of the attendance the shared CPS1 stands on. Documento points
 * the shared patient data at that attendance, works out the age at admission and lays out a
 * company header, a title band holding all the body lines, and a footer. The opener has to place
 * CPS1 on its row and fill w_Ala and w_Leito before the call, since they print as they stand.
 */
#include "prints/FichaCapaInterna.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "core/Datas.h"
#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/DadosPacientes.h"
#include "data/DadosUsuarios.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

// The text is tested before the conversion, so an empty time prints as nothing. Seconds are cut,
// not rounded: 14:05:59 prints as 14:05.
QString capaInternaHora(db::Query* q, const char* nome)
{
    if (impressao::texto(q, nome).isEmpty()) return QString();
    return q->fieldByName(QString::fromLatin1(nome))->asDateTime().time().toString(QStringLiteral("hh:mm"));
}

}  // namespace

TFicha_CapaInterna::TFicha_CapaInterna(QObject* parent) : QObject(parent) {}

TFicha_CapaInterna::~TFicha_CapaInterna() = default;

report::Document TFicha_CapaInterna::Documento()
{
    using namespace report;
    db::DataSet* cps = DadosAtendimento()->CPS1;
    // Comes before any read of the patient: the name, the birth date and the age below are taken
    // from the shared row this call selects.
    Dados()->FixaPaciente(impressao::texto(cps, "CODIGOPAC"));
    db::Query* pac = DadosPacientes()->Paciente;
    // An empty column becomes a null QDate, which isValid() rejects below; the age is then left
    // blank instead of being counted from a made-up date.
    const QDate nasc = impressao::texto(pac, "NASC").isEmpty() ? QDate() : pac->fieldByName(QStringLiteral("NASC"))->asDateTime().date();
    const QDate admissao = impressao::texto(cps, "A_DATAFAT").isEmpty() ? QDate() : cps->fieldByName(QStringLiteral("A_DATAFAT"))->asDateTime().date();
    // The age is counted up to the admission, not up to today, so a later reprint shows the same
    // number.
    const QString idade = nasc.isValid() && admissao.isValid() ? QString::number(core::CalculaIdadeAnos(nasc, admissao)) : QString();

    Report r;
    r.title = QString::fromUtf8("PRONTUÁRIO");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    const Font normal(QStringLiteral("Arial"), 12);
    const Font negrito(QStringLiteral("Arial"), 12, true);

    Band& cab = r.addBand(BandType::PageHeader, 24);
    relsql::cabecalhoEmpresa(cab, L, impressao::empresaAtual(), QStringLiteral("E-mail..:"));

    Band& t = r.addBand(BandType::Title, 150);
    t.addLabel(0, 10, L, 20, QString::fromUtf8("PRONTUÁRIO"), Font(QStringLiteral("Arial"), 36, true)).setAlign(Align::Center);
    t.addLabel(0, 36, L, 8, w_Ala, Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
    t.addLabel(0, 45, L, 8, w_Leito, Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
    // Five rows, 10 mm apart, start here: they land at 62, 72, 82, 92 and 102, well inside the
    // band's 150.
    double y = 62;
    // `y` is captured by reference, so a call prints at whatever row the steps below have reached.
    // The value starts where its label ends: "Atendimento:" takes 0 to 30 and its value 30 to 100,
    // where the right column begins.
    const auto linha = [&](double x, double w, const QString& rotulo, const QString& valor) {
        t.addLabel(x, y, w, 7, rotulo, negrito);
        t.addLabel(x + w, y, 70, 7, valor, normal);
    };
    // Only the label comes from here; the name is drawn apart, in bold and with the whole rest of
    // the line instead of 70 mm.
    linha(0, 22, QStringLiteral("Paciente:"), QString());
    // The attendance's copy of the name, or the patient's when it has none.
    const QString nome = impressao::texto(cps, "A_NOME");
    t.addLabel(22, y, L - 22, 7, nome.isEmpty() ? impressao::texto(pac, "A_NOME") : nome, negrito);
    y += 10;
    linha(0, 30, QStringLiteral("Atendimento:"), impressao::texto(cps, "CODIGOCPS"));
    linha(100, 22, QStringLiteral("Registro:"), impressao::texto(cps, "CODIGOPAC"));
    y += 10;
    linha(0, 45, QStringLiteral("Data de Nascimento:"), impressao::data(pac, "NASC"));
    linha(100, 16, QStringLiteral("Idade:"), idade);
    y += 10;
    linha(0, 40, QString::fromUtf8("Data de Admissão:"), impressao::data(cps, "A_DATAFAT"));
    linha(100, 14, QString::fromUtf8("Hora:"), capaInternaHora(cps, "A_HORA"));
    y += 10;
    linha(0, 40, QStringLiteral("Data Alta:"), impressao::data(cps, "DATASAIDA"));
    linha(100, 14, QString::fromUtf8("Hora:"), capaInternaHora(cps, "HORASAIDA"));

    Band& rodape = r.addBand(BandType::PageFooter, 6);
    const Font pequena(QStringLiteral("Arial"), 7);
    rodape.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rodape.addLabel(0, 1, 58, 4, QStringLiteral("Tavrolin - sistema de gestão hospitalar"), pequena);
    // The words inside single quotes are literal text to the date pattern; without the quotes
    // their letters could be read as parts of the date.
    rodape.addSystemData(60, 1, 25, 4, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rodape.addSystemData(86, 1, 22, 4, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rodape.addSystemData(109, 1, 18, 4, SystemData::PageNumber, QStringLiteral("Página: %1")).font = pequena;
    rodape.addLabel(128, 1, 40, 4, impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    rodape.addLabel(L - 30, 1, 30, 4, QStringLiteral("Ficha_CapaInterna"), pequena).setAlign(Align::Right);
    return r.layout();
}
