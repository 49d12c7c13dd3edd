/*
 * Edits a patient's dental treatment plans and prints the plan shown as a consent term. The
 * constructor builds the SQL of PLODONTO from one column list, hooks the rules for new and saved
 * rows, and ties the buttons to the user's rights. The opener then calls abre, which sets the
 * patient and loads the plans; new plans take their patient from the same codigopac. Changes of
 * the dataset's state lead to estado, which allows printing while a stored row is merely being
 * looked at. ImprimirClick has Documento read that row again from the database and lay it out on
 * A4, then hands the result to mostraImpressao or to the common print routine.
 */
#include "physician_record/TermoOdonto.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "physician_record/PaginaRegistro.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"
#include "ui_TermoOdonto.h"

namespace {

// The INSERT and UPDATE statements are generated from this list, so a column missing here is not
// saved. The names must match the table's as they are; PREIODONTIA2 is spelt the same way where
// the term reads it.
const char* const kTermoOdontoColunas[] = {
    "INDICE",         "CODIGOPAC",     "PREVENCAO",     "DATAREALIZADA1",   "PREVENCAOTERAPIA", "DATAREALIZADA2", "CIRURGIAORAL",
    "PERIODONTIA",    "DENTISTICA",    "ENDODONTIA",    "PROTESEFIXA",      "PROTESEREMOVIVEL", "PREVENCAO2",     "DATAREALIZADA3",
    "PREVENCAOTERAPIA2", "DATAREALIZADA4", "CIRURGIAORAL2", "PREIODONTIA2", "DENTISTICA2",      "ENDODONTIA2",    "PROTESEFIXA2",
    "PROTESEREMOVIVEL2", "OBS1",        "USER1",         "USER2"};

report::Font termoOdontoFonte(double tamanho, bool negrito = false) { return report::Font(QStringLiteral("Arial"), tamanho, negrito); }

}  // namespace

QString TermoOdontoDeclaracao()
{
    // A parameter holding nothing but blanks counts as unset and gives the standard text.
    const QString propria = LeParametro(QStringLiteral("TermoConsentimentoOdonto")).trimmed();
    if (!propria.isEmpty()) return propria;
    return QStringLiteral(
        "Declaro que fui informado(a) das finalidades, dos riscos, dos custos e das alternativas do tratamento odontológico "
        "apresentado acima, que o aceito e autorizo a sua realização, que me comprometo a seguir as orientações do profissional e a "
        "arcar com os custos segundo as normas da instituição, e que autorizo o uso dos dados clínicos do meu prontuário "
        "odontológico em estatísticas e pesquisas, mantido o sigilo.");
}

TTermoOdonto::TTermoOdonto(QWidget* parent) : QWidget(parent, Qt::Window), m_ui(std::make_unique<Ui::TTermoOdonto>())
{
    m_ui->setupUi(this);
    TSGBD& s = *SGBD();
    PLOdonto = new db::DataSet(s.Fatura, s.TransFatura, this);
    PLOdonto->setObjectName(QStringLiteral("PLOdonto"));
    PLOdonto->setSql(QStringList{QStringLiteral("select * from PLODONTO"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC"),
                                 QStringLiteral("ORDER BY INDICE")});
    QStringList colunas, valores, sets;
    for (const char* c : kTermoOdontoColunas) {
        colunas << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        // INDICE is the key: it is inserted but left out of the SET list, and the UPDATE finds its
        // row by the key's old value.
        if (QLatin1String(c) != QLatin1String("INDICE")) sets << QLatin1String(c) + QStringLiteral(" = :") + QLatin1String(c);
    }
    PLOdonto->setInsertSql(QStringLiteral("INSERT INTO PLODONTO (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                           valores.join(QStringLiteral(", ")) + QStringLiteral(")"));
    PLOdonto->setModifySql(QStringLiteral("UPDATE PLODONTO SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE INDICE = :OLD_INDICE"));
    PLOdonto->setRefreshSql(QStringLiteral("SELECT * FROM PLODONTO WHERE INDICE = :INDICE"));
    PLOdonto->keyFields = QStringLiteral("INDICE");
    PLOdonto->onNewRecord = [this](db::DataSet& ds) {
        // Without a patient the field stays null, and the check before the post then refuses the
        // plan.
        if (codigopac > 0) ds.fieldByName(QStringLiteral("CODIGOPAC"))->setValue(codigopac);
    };
    PLOdonto->beforePost = [](db::DataSet& ds) {
        if (regra::nulo(&ds, "CODIGOPAC")) {
            ui::warning(QStringLiteral("O plano de tratamento não tem paciente."));
            db::abort();
        }
        // The limit counts characters: 300 pass, 301 stop the post. The checks come before the key
        // is drawn, so a refused plan uses up no generator number.
        if (regra::tx(&ds, "OBS1").size() > 300) {
            ui::warning(QStringLiteral("A observação tem no máximo 300 caracteres."));
            db::abort();
        }
        // Two workstations adding plans at once must not share a number.
        if (regra::nulo(&ds, "INDICE"))
            ds.fieldByName(QStringLiteral("INDICE"))->setValue(static_cast<int>(SGBD()->Fatura->nextValue(QStringLiteral("GEN_PLODONTO"))));
    };
    PLOdonto->afterPost = [](db::DataSet& ds) { receita::gravaEReabre(ds); };
    m_fonte = new db::DataSource(PLOdonto, this);
    m_fonte->autoEdit = false;
    LigaControlesRegistro(this, m_fonte);
    if (Dados()) ui::paintTitle(m_ui->Panel1, Dados()->CorTitulo);

    m_registro = new ui::RecordWindow(this, m_fonte);
    // The null pointer stands in the delete button's place: this window offers no deletion, and
    // the last argument of setAllowed below agrees with it.
    m_registro->setButtons(m_ui->Incluir, m_ui->Alterar, nullptr, m_ui->Confirmar, m_ui->NaoConfirmar);
    m_registro->setStatusLabel(m_ui->LabelEstado);
    // Rights only through the one access check.
    const bool podeUsar = ChecaAcessoPrograma(QStringLiteral("TTermoOdonto"), 0, 0, -1, QStringLiteral("F"));
    db::DataSet* acesso = DadosUsuarios()->Acesso;
    const bool comLinha = acesso && acesso->active() && !acesso->isEmpty();
    // The program check must pass first. If an access row is loaded, its column must also hold
    // "S"; with no row the program check alone decides. A user who passes the check but has
    // INCLUIR = "N" may therefore neither add nor print.
    const auto direito = [&](const char* coluna) { return podeUsar && (!comLinha || regra::tx(acesso, coluna) == QLatin1String("S")); };
    m_registro->setAllowed(direito("INCLUIR"), direito("ALTERAR"), false);
    // Printing follows the right to add. The answer is kept on the button because estado
    // recomputes the enabled state at each change and needs the right again.
    m_ui->Imprimir->setProperty("permitido", direito("INCLUIR"));
    connect(m_ui->Incluir, &QPushButton::clicked, this, [this] { m_ui->w_PREVENCAO->setFocus(); });
    connect(m_ui->Imprimir, &QPushButton::clicked, this, ui::guarded([this] { ImprimirClick(); }));
    connect(m_fonte, &db::DataSource::stateChanged, this, [this] { estado(); });
    estado();
}

TTermoOdonto::~TTermoOdonto()
{
    // The data source is a child object and outlives the members of this class during destruction.
    // A state change signalled then would run estado with m_ui already gone, so the connection is
    // cut first.
    if (m_fonte) m_fonte->disconnect(this);
}

void TTermoOdonto::estado()
{
    // During an insert or edit the screen may differ from the stored row, which is what gets
    // printed; hence the Browse condition.
    const bool navegando = PLOdonto->active() && PLOdonto->state() == db::State::Browse;
    m_ui->Imprimir->setEnabled(navegando && !PLOdonto->isEmpty() && m_ui->Imprimir->property("permitido").toBool());
}

void TTermoOdonto::abre(int paciente)
{
    // An edit left open belongs to the previous patient and is dropped, not saved, before the
    // patient changes.
    if (PLOdonto->active() && PLOdonto->state() != db::State::Browse) PLOdonto->cancel();
    codigopac = paciente;
    PLOdonto->close();
    // The parameter is set while the dataset is closed, so that the open below runs the query for
    // the new patient.
    PLOdonto->setParam(QStringLiteral("CODIGOPAC"), paciente);
    PLOdonto->open();
    estado();
}

// Needs PLOdonto open on the plan to print: its INDICE selects the row read here, and codigopac
// selects the name and registration number. The result is a finished layout; showing it is left to
// ImprimirClick.
report::Document TTermoOdonto::Documento()
{
    using namespace report;
    // The plan as stored, and the record's patient.
    db::Query plano(SGBD()->Fatura, SGBD()->TransFatura);
    plano.setSql(QStringList{QStringLiteral("SELECT * FROM PLODONTO"), QStringLiteral("WHERE INDICE = :INDICE")});
    plano.setParam(QStringLiteral("INDICE"), regra::inteiro(PLOdonto, "INDICE"));
    plano.open();
    db::Query paciente(SGBD()->Fatura, SGBD()->TransFatura);
    paciente.setSql(QStringList{QStringLiteral("SELECT A_NOME, MATRICULA FROM PACIENTE"), QStringLiteral("WHERE CODIGOPAC = :CODIGOPAC")});
    paciente.setParam(QStringLiteral("CODIGOPAC"), codigopac);
    paciente.open();
    const auto valor = [&plano](const char* c) { return receita::campo(&plano, c); };
    const auto data = [&plano](const char* c) {
        const QDateTime d = receita::campoData(&plano, c);
        // A date that is not filled in prints as nothing, leaving the space after "REALIZADA EM"
        // blank.
        return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    };

    Report r;
    r.title = QStringLiteral("Termo de Consentimento Esclarecido");
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    const double L = r.page().bodyWidth();
    Band& cab = r.addBand(BandType::PageHeader, 25);
    receita::cabecalhoEmpresa(cab, L);

    Band& corpo = r.addBand(BandType::Title, 200);
    // Two equal columns with a gap of 6 between them: a body width of 190 gives (190 - 6) / 2 =
    // 92, with the second column starting at 98.
    const double coluna = (L - 6) / 2;
    // Maps each printed column to its fields. A table is needed because the suffixes do not follow
    // one pattern: the second alternative uses PREVENCAO2 but DATAREALIZADA3 and DATAREALIZADA4.
    const struct {
        const char *prevencao, *data1, *terapia, *data2, *cirurgia, *periodontia, *dentistica, *endodontia, *fixa, *removivel;
    } planos[] = {{"PREVENCAO", "DATAREALIZADA1", "PREVENCAOTERAPIA", "DATAREALIZADA2", "CIRURGIAORAL", "PERIODONTIA", "DENTISTICA",
                   "ENDODONTIA", "PROTESEFIXA", "PROTESEREMOVIVEL"},
                  {"PREVENCAO2", "DATAREALIZADA3", "PREVENCAOTERAPIA2", "DATAREALIZADA4", "CIRURGIAORAL2", "PREIODONTIA2", "DENTISTICA2",
                   "ENDODONTIA2", "PROTESEFIXA2", "PROTESEREMOVIVEL2"}};
    for (int i = 0; i < 2; ++i) {
        const auto& p = planos[i];
        const double x = i * (coluna + 6);
        // The frame's height has to hold what is stacked below: y starts at 8, two questions take
        // 11 each and six items 10 each, 8 + 22 + 60 = 90 of the 92. Another item needs a taller
        // frame and a shift of everything from 96 down.
        corpo.addShape(x, 0, coluna, 92, ShapeType::Rectangle);
        corpo.addLabel(x, 1, coluna, 5, QStringLiteral("PLANO DE TRATAMENTO %1").arg(i + 1), termoOdontoFonte(10, true)).align = Align::Center;
        double y = 8;
        // A yes/no answer: one "X" between the parentheses of "SIM" or "NÃO",
        // none when unanswered. The parentheses are printed apart so that the
        // mark sits between them and not over them.
        const auto caixa = [&](double xc, const QString& opcao, bool marcada) {
            const Font f = termoOdontoFonte(8);
            // The mark's place is measured in the font that prints the parentheses: it starts
            // after "(" and ends where three blanks more would end. Changing one of the fonts or
            // the blanks moves the two together.
            const double abre = metrics::textWidth(QStringLiteral("("), f);
            const double dentro = metrics::textWidth(QStringLiteral("(   "), f);
            corpo.addLabel(xc, y + 5, abre, 4, QStringLiteral("("), f);
            corpo.addLabel(xc + dentro, y + 5, 16 - dentro, 4, QStringLiteral(") ") + opcao, f);
            if (marcada) corpo.addLabel(xc + abre, y + 5, dentro - abre, 4, QStringLiteral("X"), termoOdontoFonte(8, true)).align = Align::Center;
        };
        // Prints one question with its answer and date, then moves y down for the next. The boxes
        // read the shared y, so they must be drawn before it advances.
        const auto simNao = [&](const QString& titulo, const char* resposta, const char* realizada) {
            corpo.addLabel(x + 2, y, coluna - 4, 4, titulo, termoOdontoFonte(8, true));
            // Just "S" and "N" put a mark; another value, or none, leaves both boxes open for the
            // pen.
            const QString marca = valor(resposta);
            caixa(x + 2, QStringLiteral("SIM"), marca == QLatin1String("S"));
            caixa(x + 20, QStringLiteral("NÃO"), marca == QLatin1String("N"));
            corpo.addLabel(x + 48, y + 5, coluna - 50, 4, QStringLiteral("REALIZADA EM ") + data(realizada), termoOdontoFonte(8));
            y += 11;
        };
        simNao(QStringLiteral("PREVENÇÃO - PALESTRA"), p.prevencao, p.data1);
        simNao(QStringLiteral("PREVENÇÃO - TERAPIA BASICA:"), p.terapia, p.data2);
        const std::pair<const char*, const char*> itens[] = {{"CIRURGIA ORAL:", p.cirurgia},   {"PERIODONTIA: REGIAO ELEMENTO", p.periodontia},
                                                             {"DENTISTICA:", p.dentistica},    {"ENDODONTIA:", p.endodontia},
                                                             {"PROTESE FIXA:", p.fixa},        {"PROTESE REMOVIVEL:", p.removivel}};
        // Each item takes 10: 4 for the caption and 6 for its text.
        for (const auto& [rotulo, c] : itens) {
            corpo.addLabel(x + 2, y, coluna - 4, 4, QLatin1String(rotulo), termoOdontoFonte(8, true));
            // Room for a second line: a plan written at length wraps.
            corpo.addLabel(x + 2, y + 4, coluna - 4, 6, valor(c), termoOdontoFonte(8));
            y += 10;
        }
    }
    corpo.addLabel(0, 96, L, 4, QStringLiteral("OBSERVACOES IMPORTANTES:"), termoOdontoFonte(9, true));
    corpo.addMemo(0, 101, L, 14, valor("OBS1")).font = termoOdontoFonte(8);
    corpo.addMemo(0, 118, L - 4, 25, TermoOdontoDeclaracao()).font = termoOdontoFonte(9);
    // The comma belongs to the city, so a company without one prints the date alone.
    const QString cidade = receita::campo(DadosEmpresa()->Empresas, "CIDADE");
    // This is the day of printing, not a date of the plan; a term printed again later carries the
    // later day.
    corpo.addLabel(0, 146, L, 5, cidade + (cidade.isEmpty() ? QString() : QStringLiteral(", ")) + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")),
                   termoOdontoFonte(9));
    corpo.addShape(0, 166, 85, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(0, 167, 85, 4, QStringLiteral("ASSINATURA DO PACIENTE"), termoOdontoFonte(8)).align = Align::Center;
    corpo.addShape(L - 85, 166, 85, 0.3, ShapeType::HorizontalLine);
    corpo.addLabel(L - 85, 167, 85, 4, QStringLiteral("ASSINATURA DO DENTISTA"), termoOdontoFonte(8)).align = Align::Center;
    corpo.addLabel(0, 176, 40, 4, QStringLiteral("NOME DO PACIENTE"), termoOdontoFonte(8, true));
    corpo.addLabel(40, 176, L - 90, 4, receita::campo(&paciente, "A_NOME"), termoOdontoFonte(8));
    corpo.addLabel(L - 48, 176, 48, 4, receita::campo(&paciente, "MATRICULA"), termoOdontoFonte(8));

    Band& rod = r.addBand(BandType::PageFooter, 9);
    const Font pequena = termoOdontoFonte(6.5);
    rod.addShape(0, 0, L, 0.3, ShapeType::HorizontalLine);
    rod.addSystemData(0, 1, 30, 3.5, SystemData::Time, QStringLiteral("'Horário: 'hh:mm")).font = pequena;
    rod.addSystemData(31, 1, 30, 3.5, SystemData::Date, QStringLiteral("'Data: 'dd/MM/yyyy")).font = pequena;
    rod.addLabel(64, 1, 80, 3.5, QStringLiteral("Tavrolin - Sistema de Atendimento Médico"), pequena);
    rod.addSystemData(L - 30, 1, 30, 3.5, SystemData::PageNumber, QStringLiteral("Página: %1")).setFont(pequena).setAlign(Align::Right);
    rod.addLabel(0, 4.5, 60, 3.5, receita::campo(DadosUsuarios()->Vendedor, "A_NOME"), pequena);
    return r.layout();
}

void TTermoOdonto::ImprimirClick()
{
    // The method is public and can be called without the button, so it repeats the conditions that
    // estado puts on it.
    if (!PLOdonto->active() || PLOdonto->isEmpty() || PLOdonto->state() != db::State::Browse) return;
    const report::Document doc = Documento();
    const bool direto = m_ui->CheckBox1->isChecked();
    // A replacement set in mostraImpressao takes over the showing entirely; the common routine
    // runs when none is set.
    if (mostraImpressao) mostraImpressao(doc, direto);
    else receita::mostra(doc, direto);
}
