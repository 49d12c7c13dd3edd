/*
 * Fills a read-only grid from one fixed statement, narrows it by patient name and opens the report
 * page of the current row in the browser. The constructor sets up the statement, the calculated
 * fields, the grid and the signals before it opens the query for the first time. A search closes
 * the query, rewrites one statement line and opens it again. The result label follows the data
 * source's record signal, so neither path has to refresh it. The report button reads the
 * calculated status, so the status texts and the test in the button must stay in step.
 */
#include "exams/xresultadoexames.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "exams/RegrasResultados.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UpperCaseValidator.h"
#include "ui_xresultadoexames.h"

namespace {

// The items' statement; line 9 takes the name filter. The laboratory's
// values of an item come with its row (one statement for the whole list).
// Today's items count whatever time their date carries.
const char* const kResultadoExamesLinhas[] = {
    "SELECT DISTINCT CPS2.INDICE, L.INDICE AS NUMLAUDO, CPS2.DATA, CPS2.HORA, L.ASSINATURA1, MEDICOS.A_NOME AS NOMEPROFISSIONAL, "
    "S.A_NOME AS NOMEPROCEDIMENTO, C1.CODIGOPLA,",
    "S.LAB, S.A_TIPO, CPS2.MATCOLETA, CPS2.CREMEBSOL, COALESCE(CPS2.GRUPOSUS,'00')||CPS2.CODIGOAMB AS CODIGOAMB, COALESCE(CPS2.DHE,'N') AS DHE, "
    "CPS2.ESPECIALIDADE,",
    "CPS2.MATERIAL, CPS2.MNM, CPS2.CID, CPS2.CODIGOCPS2, CPS2.STATUS_LAB, CPS2.DATA1, (SELECT FIRST 1 X.CODIGOCPS2 FROM CPSLAUDO2 X WHERE "
    "X.CODIGOCPS2=CPS2.INDICE) AS LAUDADO, P.A_NOME AS NOMEPAC, "
    "(SELECT CAST(LIST(TRIM(V.VALOR), ', ') AS VARCHAR(2000)) FROM CPSLAUDOVAR V WHERE V.CPS = CPS2.CODIGOCPS2 AND V.MNM = S.LAB "
    "AND TRIM(S.LAB) <> '') AS RESULTADO",
    "FROM CPS2",
    "INNER JOIN CPS1 C1 ON (C1.CODIGOCPS=CPS2.CODIGOCPS2)",
    "INNER JOIN SERVICOS S ON (S.CODIGOSERV=CPS2.CODIGOSERV)",
    "INNER JOIN MEDICOS MEDICOS ON (CPS2.A_MEDICOS=MEDICOS.A_MEDICOS)",
    "LEFT JOIN CPSLAUDO2 L ON (L.CODIGOCPS2=CPS2.INDICE) INNER JOIN PACIENTE P ON (P.CODIGOPAC=C1.CODIGOPAC)",
    "WHERE CPS2.DATA>=CURRENT_DATE-1 AND CPS2.DATA<CURRENT_DATE+1 AND ((S.A_TIPO='E') OR (S.A_TIPO='Q') OR (S.A_TIPO='U') OR (S.A_TIPO='R'))",
    "",
    "ORDER BY CPS2.DATA DESC, CPS2.HORA DESC "};

}  // namespace

// The query and the data source are children of the dialog, which deletes them with itself. The
// order matters: statement and fields first, then the grid and the signals, and the opening last.
Tresultadoexames::Tresultadoexames(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::Tresultadoexames>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("resultadoexames"));
    setProperty("programa", QStringLiteral("Resultados de Exames"));
    LAUDOSLAB = new db::Query(SGBD()->Fatura, SGBD()->TransFatura, this);
    LAUDOSLAB->setObjectName(QStringLiteral("LAUDOSLAB"));
    QStringList linhas;
    for (const char* l : kResultadoExamesLinhas) linhas << QString::fromUtf8(l);
    LAUDOSLAB->setSql(linhas);
    LAUDOSLAB->cutLongTextParams = true;
    LAUDOSLAB->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    LAUDOSLAB->addField(QStringLiteral("DATA1"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    regra::soHora(LAUDOSLAB, "HORA");
    LAUDOSLAB->addCalculatedField(QStringLiteral("DEPENDENCIA"), db::FieldType::String, 20);
    LAUDOSLAB->addCalculatedField(QStringLiteral("NomeStatus"), db::FieldType::String, 30);
    // Works out the two columns that the database does not send. It reads CODIGOPLA, A_TIPO,
    // LAUDADO, ASSINATURA1 and STATUS_LAB, so these must stay in the select list although most of
    // them have no grid column.
    LAUDOSLAB->onCalcFields = [](db::Query& q) {
        q.fieldByName(QStringLiteral("DEPENDENCIA"))->setValue(resultados::dependencia(regra::inteiro(&q, "CODIGOPLA")));
        resultados::ItemResultado item;
        item.tipo = regra::tx(&q, "A_TIPO");
        // LAUDADO comes from a subselect on CPSLAUDO2 and is null for an item without a report
        // row, so an empty text here means that no report exists yet.
        item.temLaudo = !regra::tx(&q, "LAUDADO").isEmpty();
        item.assinado = !regra::tx(&q, "ASSINATURA1").isEmpty();
        item.statusLab = regra::tx(&q, "STATUS_LAB");
        q.fieldByName(QStringLiteral("NomeStatus"))->setValue(resultados::nomeStatus(item));
    };
    m_fonte = new db::DataSource(LAUDOSLAB, this);

    ui::DBGrid* g = m_ui->DBGrid1;
    g->setDataSource(m_fonte);
    g->setColumns({{QStringLiteral("CODIGOCPS2"), QStringLiteral("Atendimento"), 80},
                   {QStringLiteral("NOMEPAC"), QStringLiteral("Nome do Paciente"), 220},
                   {QStringLiteral("DEPENDENCIA"), QStringLiteral("Local"), 90},
                   {QStringLiteral("A_TIPO"), QStringLiteral("Tipo"), 40},
                   {QStringLiteral("DATA1"), QStringLiteral("Coletado"), 110},
                   {QStringLiteral("DATA"), QStringLiteral("Data"), 80},
                   {QStringLiteral("HORA"), QStringLiteral("Hora"), 50},
                   {QStringLiteral("CODIGOAMB"), QStringLiteral("Cód Procedimento"), 110},
                   {QStringLiteral("NomeStatus"), QStringLiteral("Status"), 130},
                   {QStringLiteral("LAB"), QStringLiteral("MNM"), 60},
                   {QStringLiteral("NOMEPROCEDIMENTO"), QStringLiteral("Procedimento"), 240},
                   {QStringLiteral("NOMEPROFISSIONAL"), QStringLiteral("Profissional"), 180}});
    g->setEditable(false);
    // Whole rows are selected because the report button works on the current record, not on a
    // cell.
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    LigaPintaLinhasGrade(*g);
    m_ui->Edit1->setValidator(new ui::UpperCaseValidator(m_ui->Edit1));
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->Edit1, &QLineEdit::returnPressed, this, ui::guarded([this] { BitBtn1Click(); }));
    connect(m_ui->SpeedButton19, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton19Click(); }));
    // Runs whenever the current record changes. A closed or empty query clears the label, so the
    // values of an earlier row do not stay beside an empty list.
    connect(m_fonte, &db::DataSource::recordChanged, this, [this] {
        m_ui->w_Resultado->setText(LAUDOSLAB->active() && !LAUDOSLAB->isEmpty() ? regra::tx(LAUDOSLAB, "RESULTADO") : QString());
    });
    // Opened after the signal is connected, so the label can already follow the first record.
    LAUDOSLAB->open();
}

Tresultadoexames::~Tresultadoexames()
{
    // The members, m_ui among them, are destroyed before the child objects. Without this cut, a
    // signal sent while the data source or the query goes away would run the label's lambda on a
    // form that no longer exists.
    if (m_fonte) m_fonte->disconnect(this);
}

// Serves both the button and the Enter key. Typing "maria" searches for %MARIA%, a match anywhere
// in the name; an empty box lists every patient again.
void Tresultadoexames::BitBtn1Click()
{
    const QString texto = m_ui->Edit1->text().trimmed().toUpper();
    LAUDOSLAB->close();
    // The typed name is a value, never part of the statement.
    if (texto.isEmpty()) {
        // Emptying the line also takes :NOME out of the statement, so no parameter has to be set
        // on this path.
        LAUDOSLAB->setSqlLine(9, QString());
    } else {
        LAUDOSLAB->setSqlLine(9, QStringLiteral(" AND P.A_NOME LIKE :NOME ESCAPE '\\' "));
        // The outer % signs are joined on after the escaping, so they stay wildcards while those
        // in the typed text are matched as plain characters. The ESCAPE clause must name the
        // character that escapeLike puts in.
        LAUDOSLAB->setParam(QStringLiteral("NOME"), QLatin1Char('%') + db::escapeLike(texto) + QLatin1Char('%'));
    }
    LAUDOSLAB->open();
}

// Checks in turn the configured address, the current row and the state of the report, and stops at
// the first that fails. Without a row it stops silently.
void Tresultadoexames::SpeedButton19Click()
{
    const QString base = LeParametro(QStringLiteral("enderecoweblaudos")).trimmed();
    if (base.isEmpty()) {
        ui::information(QStringLiteral("Parametro enderecoweblaudos não definido para exibição de laudos"));
        return;
    }
    if (!LAUDOSLAB->active() || LAUDOSLAB->isEmpty()) return;
    const QString tipo = regra::tx(LAUDOSLAB, "A_TIPO").toUpper();
    // The statement lets through only the types E, Q, U and R, so E is the one that skips the wait
    // for a finished report.
    const bool imagem = tipo == QLatin1String("R") || tipo == QLatin1String("Q") || tipo == QLatin1String("U");
    // The text must equal the one that nomeStatus gives, accents and case included; another
    // spelling there would hold back every image report.
    if (imagem && regra::tx(LAUDOSLAB, "NomeStatus") != QLatin1String("Concluido")) {
        ui::information(QStringLiteral("Laudo em Edição. Favor aguardar o laudo ser assinado"));
        return;
    }
    const QUrl url = resultados::enderecoLaudo(base, regra::tx(LAUDOSLAB, "CODIGOCPS2").toLongLong(), tipo, regra::data(LAUDOSLAB, "DATA").date(),
                                               regra::data(LAUDOSLAB, "HORA").time());
    // The message shows the configured base and not the built address, since the parameter is what
    // the user can have corrected.
    if (!url.isValid()) {
        ui::warning(QStringLiteral("O endereço de laudos não é um endereço da internet válido:\r%1").arg(base));
        return;
    }
    if (!AbreEndereco(url)) ui::warning(QStringLiteral("Não foi possível abrir o navegador para o endereço:\r%1").arg(url.toString()));
}
