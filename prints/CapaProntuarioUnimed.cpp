/*
 * Builds the cover as one title band, filled row by row from top to bottom. The constructor only
 * prepares the SQL; the parameters must be set and the query opened before Prepara reads it. The
 * capapront functions keep no state and turn stored codes into the marked lines and words that
 * Prepara places. Part of the text comes from the shared Inter2 dataset, so that one must stand on
 * the part being printed when Prepara runs.
 */
#include "prints/CapaProntuarioUnimed.h"

#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <initializer_list>
#include <utility>

#include "data/ArquivosValores.h"
#include "data/CamposRegra.h"
#include "data/DadosInternacao.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Band.h"
#include "platform/report/Item.h"
#include "platform/report/Report.h"
#include "prints/CamposImpressao.h"

namespace {

using namespace report;

const QString capaVazio = QStringLiteral("(     )");
const QString capaMarcado = QStringLiteral("(  X  )");

// "(     ) texto" with the mark when chosen.
QString capaOpcao(bool marcada, const QString& texto) { return (marcada ? capaMarcado : capaVazio) + texto; }

}  // namespace

namespace capapront {

// Each option is tested by itself against the trimmed code, so an unknown or empty code leaves all
// three marks blank. With "1" only ENF gets the X, while APTO and UTI keep the empty brackets, all
// on one line.
QString Acomodacao(const QString& tipoGuia)
{
    const QString t = tipoGuia.trimmed();
    return QStringLiteral("Acomodação:    ") + capaOpcao(t == QLatin1String("2"), QStringLiteral(" APTO  ")) +
           capaOpcao(t == QLatin1String("1"), QStringLiteral(" ENF   ")) + capaOpcao(t == QLatin1String("+"), QStringLiteral(" UTI"));
}

// The third option is the negation of the other two, so exactly one line carries the mark, even
// for an empty code. The lines are joined with a line break because Prepara splits on it to give
// each process its own row.
QString Processos(const QString& fatura)
{
    const QString f = fatura.trimmed();
    const bool uti = f == QLatin1String("2") || f == QLatin1String("3") || f == QLatin1String("4");
    const bool cirurgico = f == QLatin1String("5");
    return QStringList{capaOpcao(uti, QStringLiteral(" Processo de Internação da UTI ")),
                       capaOpcao(cirurgico, QStringLiteral(" Processo de Internação da Cirúrgico")),
                       capaOpcao(!uti && !cirurgico, QStringLiteral(" Processo de Internação da Aberta"))}
        .join(QLatin1Char('\n'));
}

QString MotivoAlta(const QString& motivo)
{
    // The order is the code: "2" reads textos[1] and gives "Obito". A further reason needs both an
    // entry at the end and a higher limit in the range test below.
    static const char* const textos[] = {"Alta", "Obito", "Transferência Ext.", "Suspensas", "A pedido", "Alta administrativa"};
    bool ok = false;
    // Empty or non-numeric text leaves ok false, which the return tests before m serves as an
    // index.
    const int m = motivo.trimmed().toInt(&ok);
    return ok && m >= 1 && m <= 6 ? QString::fromUtf8(textos[m - 1]) : QStringLiteral("-");
}

QString Pendencia(const QString& medica, const QString& enfermagem, const QString& adm)
{
    // Each word brings its own blanks, so the flags S, N, S give " Medica  Administrativa ", and
    // no flag set gives an empty text.
    QString texto;
    if (medica.trimmed() == QLatin1String("S")) texto += QStringLiteral(" Medica ");
    if (enfermagem.trimmed() == QLatin1String("S")) texto += QStringLiteral(" Enfermagem ");
    if (adm.trimmed() == QLatin1String("S")) texto += QStringLiteral(" Administrativa ");
    return texto;
}

}  // namespace capapront

// The WHERE tests a column of the joined INTER2, so an attendance without that treatment yields no
// row at all. With several parts the query opens on the one with the lowest INTER2NO.
TCapaProntuarioUnimed::TCapaProntuarioUnimed() : Paciente(std::make_unique<db::Query>(SGBD()->Fatura, SGBD()->TransFatura))
{
    // The insurer's name is read apart from the patient's under its own name.
    Paciente->setSql(QStringList{
        QStringLiteral("SELECT CPS1.CODIGOPAC, CPS1.CODIGOCPS, CPS1.A_TIPO, INTER2.TRATAMENTO, INTER2.A_DATA, INTER2.A_DATAFIM, "
                       "CPS1.TIPOACOMODACAO, PACIENTE.A_NOME, CPS1.A_DATAFAT, INTER2.TIPOGUIA AS TIPOGUIATRAT, CPS1.DATASAIDA, "
                       "CONVENIO.A_NOME AS NOMECONVENIO, INTER2.MOTIVOALTA, INTER2.MEDICA, INTER2.ENFERMAGEM, INTER2.ADM, "
                       "INTER2.FATURA AS TIPOTRATAMENTO FROM CPS1"),
        QStringLiteral("LEFT JOIN PACIENTE ON PACIENTE.CODIGOPAC = CPS1.CODIGOPAC"),
        QStringLiteral("LEFT JOIN CONVENIO ON CONVENIO.CONVENIO = CPS1.CONVENIO"),
        QStringLiteral("LEFT JOIN INTER2 ON INTER2.CODIGOINT = CPS1.CODIGOCPS"),
        QStringLiteral("WHERE CPS1.CODIGOCPS = :CPS AND INTER2.TRATAMENTO = :TRATAMENTO"),
        QStringLiteral("ORDER BY INTER2.INTER2NO")});
}

// Defined here because the header only declares db::Query, and the unique_ptr needs the complete
// type to delete it.
TCapaProntuarioUnimed::~TCapaProntuarioUnimed() = default;

Document TCapaProntuarioUnimed::Prepara()
{
    db::Query* q = Paciente.get();
    db::Query* parte = DadosInternacao()->Inter2;
    const QString observacao = impressao::texto(parte, "OBSERVACAO");
    // The logo is that of the company named in the user's ini file, not the one of the
    // attendance's insurer.
    const QString empresaCodigo =
        Arquivos::IniUsuario ? Arquivos::IniUsuario->readString(QStringLiteral("main"), QStringLiteral("empresa")) : QString();
    const relsql::Empresa empresa = relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, empresaCodigo);

    auto r = std::make_unique<Report>();
    r->title = QStringLiteral("PRONTUÁRIO - CAPA");
    r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r->page().bodyWidth();
    const Font f(QStringLiteral("Arial"), 10);
    const Font n(QStringLiteral("Arial"), 10, true);

    Band& cab = r->addBand(BandType::PageHeader, 24);
    if (!empresa.logo.isNull()) cab.addImage(0, 0, 50, 22, empresa.logo);

    Band& corpo = r->addBand(BandType::Title, 200);
    corpo.autoStretch = true;
    // Top of the next row in millimetres; each row is placed at y, which then moves down by the
    // row's height and gap.
    double y = 0;
    corpo.addLabel(0, y, L, 10, QStringLiteral("PRONTUÁRIO - CAPA"), Font(QStringLiteral("Arial"), 16, true)).setAlign(Align::Center);
    y += 14;
    // Holds y by reference, so it writes at the current row. A width of 0 means the rest of the
    // line, L - x.
    const auto linha = [&](double x, const QString& rotulo, const QString& valor, double w = 0) {
        corpo.addLabel(x, y, w > 0 ? w : L - x, 5, rotulo + QLatin1Char(' ') + valor, f);
    };
    linha(0, QStringLiteral("Nome:"), impressao::texto(q, "A_NOME"));
    y += 7;
    linha(0, QStringLiteral("Nº Paciente:"), impressao::texto(q, "CODIGOPAC"), L / 3);
    linha(L / 3, QStringLiteral("Nº CPS:"), impressao::texto(q, "CODIGOCPS"), L / 3);
    linha(2 * L / 3, QStringLiteral("Tratamento/Parcial"), impressao::texto(q, "TRATAMENTO") + QStringLiteral("/") + impressao::texto(parte, "PARCELA"));
    y += 7;
    linha(0, QStringLiteral("Data Atendimento:"), impressao::data(q, "A_DATAFAT"), L / 2);
    linha(L / 2, QStringLiteral("Data Alta Geral:"), impressao::data(q, "DATASAIDA"));
    y += 7;
    linha(0, QStringLiteral("Periodo:"),
          QStringLiteral("Inicio: ") + impressao::data(q, "A_DATA") + QStringLiteral("   Fim: ") + impressao::data(q, "A_DATAFIM"));
    y += 7;
    linha(0, QStringLiteral("Convênio:"), impressao::texto(q, "NOMECONVENIO"), L / 2);
    linha(L / 2, QStringLiteral("Unidade:"), QString());
    y += 10;
    corpo.addLabel(0, y, L, 5, capapront::Acomodacao(impressao::texto(q, "TIPOGUIATRAT")), n);
    y += 8;
    for (const QString& processo : capapront::Processos(impressao::texto(q, "TIPOTRATAMENTO")).split(QLatin1Char('\n'))) {
        corpo.addLabel(0, y, L, 5, processo, f);
        y += 6;
    }
    y += 4;
    linha(0, QStringLiteral("Motivo Alta da Parcela:"), capapront::MotivoAlta(impressao::texto(q, "MOTIVOALTA")));
    y += 7;
    linha(0, QStringLiteral("Pendência:"), capapront::Pendencia(impressao::texto(q, "MEDICA"), impressao::texto(q, "ENFERMAGEM"), impressao::texto(q, "ADM")));
    y += 7;
    // The two marks exclude each other: an observation marks "Sim, Qual:" and adds its memo below,
    // while an empty one marks "Não" and takes no further space.
    corpo.addLabel(0, y, L / 2, 5, capaOpcao(!observacao.isEmpty(), QStringLiteral(" Sim, Qual:")), f);
    corpo.addLabel(L / 2, y, L / 2, 5, capaOpcao(observacao.isEmpty(), QStringLiteral(" Não")), f);
    y += 7;
    if (!observacao.isEmpty()) {
        corpo.addMemo(0, y, L, 10, observacao).font = f;
        y += 12;
    }
    y += 10;
    linha(0, QStringLiteral("Administrativo Responsável:"), impressao::texto(DadosUsuarios()->Vendedor, "A_NOME"));
    y += 18;
    // The signature lines leave 20 mm between them: one ends at L / 2 - 10, the other starts at L
    // / 2 + 10.
    corpo.addShape(0, y, L / 2 - 10, 1, ShapeType::HorizontalLine, 0.3);
    corpo.addShape(L / 2 + 10, y, L / 2 - 10, 1, ShapeType::HorizontalLine, 0.3);
    corpo.addLabel(0, y + 1, L / 2 - 10, 5, QStringLiteral("Assinatura e Carimbo"), f).setAlign(Align::Center);
    corpo.addLabel(L / 2 + 10, y + 1, L / 2 - 10, 5, QStringLiteral("Enfermeiro Responsável"), f).setAlign(Align::Center);
    y += 10;
    corpo.addLabel(0, y, L, 5, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")), Font(QStringLiteral("Arial"), 8))
        .setAlign(Align::Right);
    // The 200 given at creation was only a starting value; the real height is known once the last
    // row, 5 mm tall, is placed.
    corpo.height = y + 6;
    return r->layout();
}
