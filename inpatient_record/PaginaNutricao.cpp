/*
 * Runs the nutrition page of the inpatient record: free functions estimate height, body mass index
 * and target weight, and a page object edits NUTRICAO rows belonging to the evolution selected in
 * the window. The constructor builds the dataset first, then the sub-pages whose controls are
 * bound to it. Changing sub-page or evolution leads to reabre(), which reloads the prescription,
 * and estado() then sets the buttons. Inserting, whether by hand or by copy, passes through the
 * dataset's hooks, which check rights and fill the row's links. The window supplies the
 * transaction, the evolution list and the attendance number, while m_seguindo suspends the
 * following of evolutions during a save.
 */
#include "inpatient_record/PaginaNutricao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <cmath>
#include <optional>
#include <utility>

#include "core/Datas.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "inpatient_record/Cad_Enfermagem.h"
#include "inpatient_record/ProntuarioExtras.h"
#include "ui_PlanoTerapeutico.h"
#include "nursing/RelPrescNutri.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace nutricao {

std::optional<double> AlturaEstimada(const QString& sexo, int idade, double kh)
{
    const QString s = sexo.trimmed().toUpper();
    if (idade <= 0 || (s != QLatin1String("F") && s != QLatin1String("M"))) return std::nullopt;
    const bool mulher = s == QLatin1String("F");
    if (idade < 65) return mulher ? 1.83 * kh + 72.803 : 2.184 * kh + 51.875;
    return mulher ? 84.88 - 0.24 * idade + 1.83 * kh : 64.19 - 0.04 * idade + 2.08 * kh;
}

// Gives the body mass index, in kg/m², that the target weight is worked out from. The codes are
// the ones the radio buttons write, and a patient of exactly 65 still takes the lower figure: "E"
// gives 22 at 65 and 24 at 66. A blank or other code gives no value, and the target weight then
// stays blank on the page.
std::optional<double> FatorPeso(const QString& estado, int idade)
{
    const QString e = estado.trimmed().toUpper();
    const bool idoso = idade > 65;
    if (e == QLatin1String("E")) return idoso ? 24.0 : 22.0;
    if (e == QLatin1String("D")) return idoso ? 22.0 : 18.5;
    if (e == QLatin1String("O")) return idoso ? 27.0 : 25.0;
    return std::nullopt;
}

// Weight over the square of the height, with the height turned from centimetres to metres first:
// 70 kg at 175 cm is 70 / 3.0625, about 22.86. A height of zero or less returns 0 instead of
// dividing by it.
double Imc(double pesoKg, double alturaCm)
{
    if (alturaCm <= 0) return 0;
    const double m = alturaCm / 100.0;
    return pesoKg / (m * m);
}

// The index formula turned round: the weight at which Imc() would return `fator`. A factor of 22
// at 164.303 cm gives 22 * 2.69955, about 59.390 kg. A height of 0 would give 0 kg, so
// mostraPesoAlvo() tests the height before calling.
double PesoAlvo(double fator, double alturaCm)
{
    const double m = alturaCm / 100.0;
    return fator * m * m;
}

}  // namespace nutricao

namespace {

// The programme name the nutrition rights are looked up under, here and, through the "programa"
// property, on the plan sub-page. It is a lookup key, not a caption, so changing the text changes
// which rights apply.
const char* const kNutriPrograma = "Evolucao de Nutricao";

// The columns a copy carries from the evolution before.
const char* const kNutriCopiadas[] = {"REPOUSODIETA", "SUPLEMENTOORAL", "DIETAPRESCR", "VIA",  "VOLUMEETAPA", "NUMETAPAS", "VTOTAL",
                                      "INFUSAO",      "VAZAO",          "RESIDUO1",    "RESIDUO2", "VAZAO2",  "ASPIRADO",  "ML_AGUA",
                                      "VET",          "KCAL",           "GCHO",        "PTN",  "LIP",         "FIBRAS",    "KH",
                                      "ALTURA_EST",   "PA",             "PH",          "IMC",  "PCT",         "CB",        "PESO",
                                      "ALTURA_ATUAL", "ESTADO_NUTRICIONAL"};

// The columns the page writes.
const char* const kNutriColunas[] = {
    "SEQUENCIA", "CODIGOCPS", "DATA", "EVOLUCAO", "ESTADO_NUTRICIONAL", "KH", "ALTURA_EST", "ALTURA_ATUAL", "PESO", "IMC", "PA", "PH",
    "CB", "PCT", "DIETAPRESCR", "REPOUSODIETA", "SUPLEMENTOORAL", "VIA", "VTOTAL", "VOLUMEETAPA", "INFUSAO", "NUMETAPAS", "VAZAO",
    "RESIDUO1", "RESIDUO2", "VAZAO2", "ASPIRADO", "ML_AGUA", "VET", "KCAL", "GCHO", "PTN", "LIP", "FIBRAS", "OBS", "USER1", "USER2"};

// True for a row being typed, new or existing. The handlers test it before cancelling, posting or
// writing fields.
bool nutriEditando(const db::DataSet* ds) { return ds->state() == db::State::Insert || ds->state() == db::State::Edit; }

}  // namespace

// The order of construction matters. The edits made by criaPrescricao() bind to xNutricao, so the
// dataset and its source must exist before it runs; the connection that uses Estado as its
// context, and the first call of estado(), need the label and the buttons it creates.
TNutricaoProntuario::TNutricaoProntuario(TCad_Enfermagem* janela, QWidget* tabNutricao)
    : QObject(janela), m_janela(janela), m_pagina(tabNutricao), m_principal(janela->pagina("PageControl1"))
{
    TSGBD& s = *SGBD();
    Pnutricao = new db::DataSet(s.Fatura, janela->Transacao, this);
    Pnutricao->setObjectName(QStringLiteral("Pnutricao"));
    Pnutricao->setSql(QStringList{QStringLiteral("select * from nutricao"), QStringLiteral("where evolucao = :evolucao"),
                                  QStringLiteral("order by sequencia")});
    // The three lists give the INSERT and UPDATE texts from the single column table, so a new
    // column is added in one place. "KH" contributes KH, :KH and "KH = :KH". SEQUENCIA and USER1
    // are left out of the update: a row keeps its key and the user who created it whoever alters
    // it later.
    QStringList nomes, valores, altera;
    for (const char* c : kNutriColunas) {
        nomes << QLatin1String(c);
        valores << QLatin1Char(':') + QLatin1String(c);
        if (QLatin1String(c) != QLatin1String("SEQUENCIA") && QLatin1String(c) != QLatin1String("USER1"))
            altera << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    }
    Pnutricao->setInsertSql(QStringLiteral("INSERT INTO NUTRICAO (%1) VALUES (%2)").arg(nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
    Pnutricao->setModifySql(QStringLiteral("UPDATE NUTRICAO SET %1 WHERE SEQUENCIA = :OLD_SEQUENCIA").arg(altera.join(QStringLiteral(", "))));
    Pnutricao->setDeleteSql(QStringLiteral("DELETE FROM NUTRICAO WHERE SEQUENCIA = :OLD_SEQUENCIA"));
    Pnutricao->setRefreshSql(QStringLiteral("SELECT * FROM NUTRICAO WHERE SEQUENCIA = :SEQUENCIA"));
    Pnutricao->keyFields = QStringLiteral("SEQUENCIA");
    Pnutricao->generatorField = {QStringLiteral("SEQUENCIA"), QStringLiteral("GEN_NUTRICAO"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    for (const char* c : {"KH", "ALTURA_EST", "ALTURA_ATUAL", "IMC", "PA", "PH", "CB", "PCT"})
        Pnutricao->addField(QLatin1String(c))->displayFormat = QStringLiteral("0.00");
    Pnutricao->addField(QStringLiteral("PESO"))->displayFormat = QStringLiteral("0.000");
    Pnutricao->addCalculatedField(QStringLiteral("Idade"), db::FieldType::Float);
    Pnutricao->addCalculatedField(QStringLiteral("Sexo"), db::FieldType::String, 1);
    // Idade and Sexo are not columns of NUTRICAO; they are read from the patient of the
    // attendance. When no patient or birth date is found the age is 0 and the sex may be blank,
    // which AlturaEstimada() answers with no value, so missing data never turns into an estimated
    // height.
    Pnutricao->onCalcFields = [this](db::Query& q) {
        db::Query p(SGBD()->Fatura, q.transaction());
        p.setSql(QStringList{QStringLiteral("select first 1 nasc, sexo from paciente"),
                             QStringLiteral("inner join cps1 on (cps1.codigopac = paciente.codigopac)"),
                             QStringLiteral("where cps1.codigocps = :codigocps")});
        // The patient of the evolution shown (a new row has no attendance of its own yet).
        db::DataSet* ev = m_janela->Evolucao;
        const QVariant cps = ev->active() && !ev->isEmpty() ? regra::campo(ev, "CODIGOCPS")->value() : regra::campo(&q, "CODIGOCPS")->value();
        p.setParam(QStringLiteral("codigocps"), cps);
        p.open();
        const bool tem = !p.isEmpty();
        regra::poe(&q, "Sexo", tem ? p.field(1)->asString().trimmed() : QString());
        const QDate nasc = tem && !p.field(0)->isNull() ? p.field(0)->asDateTime().date() : QDate();
        // The age is counted up to today, not up to the row's DATA, so an old prescription opened
        // after a birthday is calculated with the newer age.
        regra::poe(&q, "Idade", nasc.isValid() ? core::CalculaIdade(nasc, QDate::currentDate()) : 0);
    };
    // Rights are checked in the dataset's own hooks as well as by the buttons, so every append(),
    // edit() or remove() on it is covered, including the append() made by the copy.
    Pnutricao->beforeInsert = [this](db::DataSet&) { exigeDireito("INCLUIR"); };
    Pnutricao->beforeEdit = [this](db::DataSet&) { exigeDireito("ALTERAR"); };
    Pnutricao->beforeDelete = [this](db::DataSet&) { exigeDireito("EXCLUIR"); };
    Pnutricao->afterInsert = [this](db::DataSet&) { aposInserir(); };
    // USER2 holds the last user to alter the row and is set only when an edit begins; USER1 is set
    // by aposInserir() when the row is created.
    Pnutricao->afterEdit = [](db::DataSet& ds) { regra::poe(&ds, "USER2", Sessao().UsuarioEmUso.toInt()); };
    const auto gravado = [this](db::DataSet& ds) { m_janela->DrogasBalancoAfterPost(ds); };
    Pnutricao->afterPost = gravado;
    Pnutricao->afterDelete = gravado;
    xNutricao = new db::DataSource(Pnutricao, this);
    xNutricao->setObjectName(QStringLiteral("xNutricao"));
    xNutricao->autoEdit = false;
    // Printing goes out through this member, the preview being what it does by default;
    // BitBtn9Click() calls it with the finished document.
    mostra = [janela](const report::Document& d) { report::preview(d, janela); };

    // The page's evolutions move to their own sub-page.
    PageControl3 = new QTabWidget(tabNutricao);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    QWidget* painel = tabNutricao->findChild<QWidget*>(QStringLiteral("Panel3"));
    TabSheet10 = new QWidget;
    TabSheet10->setObjectName(QStringLiteral("TabSheet10"));
    auto* camada = new QVBoxLayout(TabSheet10);
    camada->setContentsMargins(0, 0, 0, 0);
    // The panel leaves the page's layout before it enters the sub-page's, which also makes
    // TabSheet10 its parent. Without a Panel3 the evolution sub-page is simply left empty.
    if (painel) {
        tabNutricao->layout()->removeWidget(painel);
        camada->addWidget(painel);
    }
    tabNutricao->layout()->addWidget(PageControl3);
    PageControl3->addTab(TabSheet10, QStringLiteral("Evolução"));
    criaPrescricao();
    criaPlano();
    // Connected after the tabs are added, because QTabWidget signals a change of current page when
    // the first one goes in. Connected earlier, PageControl3Change() would run while the sub-pages
    // it works with did not exist yet.
    connect(PageControl3, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { PageControl3Change(); }); });
    // The prescription follows the evolution chosen.
    // (Hung on the page's widgets, which the window removes before its datasets.)
    connect(xNutricao, &db::DataSource::stateChanged, Estado, [this] { estado(); });
    // The prescription is reloaded only when its sub-page is in view, no save is in progress and
    // no row is being typed. Without the last test, moving in the evolution list would close the
    // dataset under an unsaved prescription.
    connect(janela->DataSource, &db::DataSource::recordChanged, PageControl3, [this] {
        if (m_seguindo && naPrescricao() && !nutriEditando(Pnutricao)) ui::runGuarded([this] { reabre(); });
    });
    estado();
}

// The window's transaction closes the prescription as the window goes.
TNutricaoProntuario::~TNutricaoProntuario() = default;

// The report loads the prescription by its key, so a row still being typed is refused: its changes
// are not yet saved for the report to read. The report object is created at the first print and
// reused afterwards.
void TNutricaoProntuario::BitBtn9Click()
{
    if (!Pnutricao->active() || Pnutricao->isEmpty() || nutriEditando(Pnutricao)) return;
    if (!m_relatorio) m_relatorio = std::make_unique<TRelPrescNutri>();
    m_relatorio->Abre(regra::inteiro(Pnutricao, "SEQUENCIA"));
    mostra(m_relatorio->Documento());
}

// Builds the prescription sub-page from top to bottom: evolution list, button bar, then a
// scrolling body of groups. It runs once, from the constructor; what the controls show afterwards
// comes from the signals of xNutricao.
void TNutricaoProntuario::criaPrescricao()
{
    TabSheet11 = new QWidget;
    TabSheet11->setObjectName(QStringLiteral("TabSheet11"));
    auto* raiz = new QVBoxLayout(TabSheet11);
    raiz->setContentsMargins(2, 2, 2, 2);
    raiz->setSpacing(2);
    // The evolution the prescription belongs to is chosen here.
    auto* evolucoes = new ui::DBGrid(TabSheet11);
    evolucoes->setObjectName(QStringLiteral("GradeEvolucoesNutricao"));
    evolucoes->setDataSource(m_janela->DataSource);
    evolucoes->setColumns({{QStringLiteral("DATAHORA"), QStringLiteral("Data/Hora"), 90},
                           {QStringLiteral("Texto"), QStringLiteral("Evolução"), 420},
                           {QStringLiteral("A_NOME"), QStringLiteral("Profissional"), 200}});
    evolucoes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    evolucoes->setSelectionBehavior(QAbstractItemView::SelectRows);
    evolucoes->setMaximumHeight(110);
    raiz->addWidget(evolucoes);

    auto* barra = new QHBoxLayout;
    // The object name given here is what estado() searches for when it switches a button on or
    // off. A button renamed only here is not found there and silently keeps its last enabled
    // state.
    const auto botao = [&](const char* nome, const char* texto, void (TNutricaoProntuario::*acao)()) {
        auto* b = new QPushButton(QString::fromUtf8(texto), TabSheet11);
        b->setObjectName(QLatin1String(nome));
        connect(b, &QPushButton::clicked, this, ui::guarded([this, acao] { (this->*acao)(); }));
        barra->addWidget(b);
        return b;
    };
    botao("incluir3", "Incluir", &TNutricaoProntuario::incluir3Click);
    botao("alterar3", "Alterar", &TNutricaoProntuario::alterar3Click);
    botao("excluir3", "Excluir", &TNutricaoProntuario::excluir3Click);
    botao("Gravar3", "Gravar", &TNutricaoProntuario::Gravar3Click);
    botao("cancelar3", "Cancelar", &TNutricaoProntuario::cancelar3Click);
    botao("CopiarPrescNutri", "Copiar Prescrição", &TNutricaoProntuario::CopiarPrescNutriClick);
    botao("BitBtn9", "Imprimir", &TNutricaoProntuario::BitBtn9Click);
    barra->addStretch(1);
    Estado = new QLabel(QStringLiteral("Navegando..."), TabSheet11);
    Estado->setObjectName(QStringLiteral("EstadoNutricao"));
    barra->addWidget(Estado);
    raiz->addLayout(barra);

    auto* rolagem = new QScrollArea(TabSheet11);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto* corpo = new QWidget;
    rolagem->setWidget(corpo);
    raiz->addWidget(rolagem, 1);
    auto* grade = new QGridLayout(corpo);
    grade->setContentsMargins(2, 2, 2, 2);
    grade->setVerticalSpacing(3);
    // Makes an edit bound to the column and named "w_" plus that column. A width of 0 means no
    // limit, as the long diet texts need to fill their row.
    const auto edita = [&](const char* campo, int largura = 70) {
        auto* e = new ui::DBEdit(xNutricao, QLatin1String(campo), corpo);
        e->setObjectName(QStringLiteral("w_") + QLatin1String(campo));
        if (largura > 0) e->setMaximumWidth(largura);
        return e;
    };

    // Patient, state and measures.
    auto* medidas = new QGroupBox(QStringLiteral("Antropometria"), corpo);
    auto* m = new QGridLayout(medidas);
    auto* idade = new QLabel(medidas);
    idade->setObjectName(QStringLiteral("w_Idade"));
    auto* sexo = new QLabel(medidas);
    sexo->setObjectName(QStringLiteral("w_Sexo"));
    // Age and sex are shown in plain labels rather than bound edits, so they must be refreshed by
    // hand. They are cleared when the dataset is closed or empty, so the patient before does not
    // stay on the screen.
    const auto mostraPaciente = [this, idade, sexo] {
        const bool tem = Pnutricao->active() && !Pnutricao->isEmpty();
        idade->setText(tem ? QString::number(regra::inteiro(Pnutricao, "Idade")) : QString());
        sexo->setText(tem ? regra::tx(Pnutricao, "Sexo") : QString());
    };
    connect(xNutricao, &db::DataSource::recordChanged, idade, mostraPaciente);
    connect(xNutricao, &db::DataSource::stateChanged, idade, mostraPaciente);
    m->addWidget(new QLabel(QStringLiteral("Idade"), medidas), 0, 0);
    m->addWidget(idade, 0, 1);
    m->addWidget(new QLabel(QStringLiteral("Sexo"), medidas), 0, 2);
    m->addWidget(sexo, 0, 3);
    m->addWidget(new QLabel(QStringLiteral("KH"), medidas), 1, 0);
    auto* kh = edita("KH");
    m->addWidget(kh, 1, 1);
    auto* formula = new QPushButton(QStringLiteral("Calcular"), medidas);
    formula->setObjectName(QStringLiteral("spCalcFormulaPaciente"));
    formula->setToolTip(QStringLiteral("Altura estimada, IMC e peso ideal pela altura do joelho"));
    connect(formula, &QPushButton::clicked, this, ui::guarded([this] { spCalcFormulaPacienteClick(); }));
    m->addWidget(formula, 1, 2);
    // Leaving the KH field recalculates at once, but only during an edit. The test is needed here
    // because the calculation complains of a missing nutritional state before it looks at the
    // dataset's state: without it, just passing through KH on a row being viewed could raise that
    // error.
    connect(kh, &QLineEdit::editingFinished, this, [this] { ui::runGuarded([this] { if (nutriEditando(Pnutricao)) spCalcFormulaPacienteClick(); }); });
    // Label and edit pairs, two to a row, starting at grid row 2. IMC, with n = 3, lands in row 3
    // with its label in column 2 and its edit in column 3. After the eight pairs n is 8, which
    // places the target weight in row 6.
    int n = 0;
    for (const auto& par : {std::pair{"ALTURA_EST", "Alt Est (cm)"}, std::pair{"ALTURA_ATUAL", "Altura Atual (cm)"}, std::pair{"PESO", "Peso (kg)"},
                            std::pair{"IMC", "IMC"}, std::pair{"PA", "PA"}, std::pair{"PH", "PH"}, std::pair{"CB", "CB"}, std::pair{"PCT", "PCT"}}) {
        m->addWidget(new QLabel(QString::fromUtf8(par.second), medidas), 2 + n / 2, (n % 2) * 2);
        m->addWidget(edita(par.first), 2 + n / 2, (n % 2) * 2 + 1);
        ++n;
    }
    PesoAlvo = new QLabel(medidas);
    PesoAlvo->setObjectName(QStringLiteral("w_PesoAlvo"));
    PesoAlvo->setToolTip(QStringLiteral("Peso alvo do estado nutricional pela altura estimada"));
    m->addWidget(new QLabel(QStringLiteral("Peso alvo (kg)"), medidas), 2 + n / 2, 0);
    m->addWidget(PesoAlvo, 2 + n / 2, 1);
    // The target weight is not stored, so it is worked out again whenever the record, a field or
    // the state changes; a new nutritional state or estimated height shows its effect while still
    // being typed.
    connect(xNutricao, &db::DataSource::recordChanged, PesoAlvo, [this] { mostraPesoAlvo(); });
    connect(xNutricao, &db::DataSource::fieldChanged, PesoAlvo, [this] { mostraPesoAlvo(); });
    connect(xNutricao, &db::DataSource::stateChanged, PesoAlvo, [this] { mostraPesoAlvo(); });
    int linha = 0;
    grade->addWidget(medidas, 0, 0, 2, 1);

    auto* estadoGrupo = new QGroupBox(QStringLiteral(" Estado Nutricional "), corpo);
    estadoGrupo->setObjectName(QStringLiteral("EstadoNutricional"));
    auto* linhaEstado = new QHBoxLayout(estadoGrupo);
    auto* opcoes = new QButtonGroup(estadoGrupo);
    const char* const codigos[] = {"E", "D", "O"};
    const char* const textos[] = {"Risco Nutricional", "Desnutrido", "Obeso"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromUtf8(textos[i]), estadoGrupo);
        r->setObjectName(QStringLiteral("Estado_") + QLatin1String(codigos[i]));
        opcoes->addButton(r, i);
        linhaEstado->addWidget(r);
    }
    // An exclusive group would not allow all three buttons to be clear, which a row with no
    // nutritional state needs. The group therefore leaves the choice free, and the handlers below
    // keep at most one button marked by following the field.
    opcoes->setExclusive(false);
    // The click has already changed the button when this runs. The field is written only during an
    // edit, and then all three buttons are set again from the field, so a click on a row being
    // viewed is undone and a second click on the marked button leaves it marked. setChecked() does
    // not emit idClicked, so the handler does not call itself.
    connect(opcoes, &QButtonGroup::idClicked, this, [this, opcoes, codigos](int id) {
        if (nutriEditando(Pnutricao)) regra::poe(Pnutricao, "ESTADO_NUTRICIONAL", QLatin1String(codigos[id]));
        const QString atual = Pnutricao->active() && !Pnutricao->isEmpty() ? regra::tx(Pnutricao, "ESTADO_NUTRICIONAL").trimmed() : QString();
        for (int i = 0; i < 3; ++i) opcoes->button(i)->setChecked(atual == QLatin1String(codigos[i]));
    });
    const auto mostraEstado = [this, opcoes, codigos] {
        const QString atual = Pnutricao->active() && !Pnutricao->isEmpty() ? regra::tx(Pnutricao, "ESTADO_NUTRICIONAL").trimmed() : QString();
        for (int i = 0; i < 3; ++i) opcoes->button(i)->setChecked(atual == QLatin1String(codigos[i]));
    };
    connect(xNutricao, &db::DataSource::recordChanged, estadoGrupo, mostraEstado);
    connect(xNutricao, &db::DataSource::fieldChanged, estadoGrupo, mostraEstado);
    grade->addWidget(estadoGrupo, 0, 1);

    auto* dieta = new QGroupBox(QStringLiteral("Dieta"), corpo);
    auto* d = new QGridLayout(dieta);
    const struct {
        const char* campo;
        const char* rotulo;
        const char* dica;
    } camposTexto[] = {{"DIETAPRESCR", "Dieta", "Dieta"},
                  {"REPOUSODIETA", "Repouso", "Inserir tipo de Repouso"},
                  {"SUPLEMENTOORAL", "Suplemento Oral", "Suplento Oral"},
                  {"OBS", "Observação", "Observação"}};
    for (const auto& t : camposTexto) {
        d->addWidget(new QLabel(QString::fromUtf8(t.rotulo), dieta), linha, 0);
        auto* e = edita(t.campo, 0);
        e->setToolTip(QString::fromUtf8(t.dica));
        d->addWidget(e, linha, 1, 1, 5);
        ++linha;
    }
    // The short fields go on below the text rows, three pairs to a row. `linha` is 4 by now, so
    // NUMETAPAS, with coluna = 4, goes to row 5, its label in column 2 and its edit in column 3.
    int coluna = 0;
    for (const auto& par : {std::pair{"VIA", "Via de Administração"}, std::pair{"VTOTAL", "Volume Total"}, std::pair{"VOLUMEETAPA", "Volume por etapa"},
                            std::pair{"INFUSAO", "Tipo de Infusão"}, std::pair{"NUMETAPAS", "Nº de etapas"}, std::pair{"VAZAO", "Vazão"}}) {
        d->addWidget(new QLabel(QString::fromUtf8(par.second), dieta), linha + coluna / 3, (coluna % 3) * 2);
        d->addWidget(edita(par.first, 110), linha + coluna / 3, (coluna % 3) * 2 + 1);
        ++coluna;
    }
    grade->addWidget(dieta, 1, 1);

    auto* residuo = new QGroupBox(QStringLiteral("Avaliar resíduo gástrico antes de infundir etapa de dieta:"), corpo);
    auto* r = new QGridLayout(residuo);
    r->addWidget(new QLabel(QStringLiteral("Se o volume aspirado estiver entre"), residuo), 0, 0);
    r->addWidget(edita("RESIDUO1", 40), 0, 1);
    r->addWidget(new QLabel(QStringLiteral("e"), residuo), 0, 2);
    r->addWidget(edita("RESIDUO2", 40), 0, 3);
    r->addWidget(new QLabel(QStringLiteral(" ml (50% - 75%do volume administrado da útima etapa), aspirar todo volume e administrar a etapa programada"),
                            residuo), 0, 4);
    r->addWidget(new QLabel(QStringLiteral("com redução da vazão"), residuo), 1, 0);
    r->addWidget(edita("VAZAO2", 40), 1, 1);
    r->addWidget(new QLabel(QStringLiteral("ml/h (50% do programado)."), residuo), 1, 2, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Se o volume aspirado >"), residuo), 2, 0);
    r->addWidget(edita("ASPIRADO", 60), 2, 1);
    r->addWidget(new QLabel(QStringLiteral("ml  ( 75% do volume da útima etapa), suspender administração da dieta e manter sonda sob aspiração."), residuo), 2,
                 2, 1, 3);
    r->addWidget(new QLabel(QStringLiteral("Lavar sonda com  "), residuo), 3, 0);
    r->addWidget(edita("ML_AGUA", 60), 3, 1);
    r->addWidget(new QLabel(QStringLiteral("ml de água filtrada e fervida ao final de cada etapa."), residuo), 3, 2, 1, 3);
    grade->addWidget(residuo, 2, 0, 1, 2);

    auto* energia = new QGroupBox(QStringLiteral("Necessidades energéticas:"), corpo);
    auto* en = new QHBoxLayout(energia);
    for (const auto& par : {std::pair{"VET", "VET"}, std::pair{"KCAL", "Kcal"}, std::pair{"GCHO", "G/cho/dia"}, std::pair{"PTN", "g/Ptn/dia"},
                            std::pair{"LIP", "g/Lip/dia"}, std::pair{"FIBRAS", "G/Fibras"}}) {
        en->addWidget(new QLabel(QString::fromUtf8(par.second), energia));
        en->addWidget(edita(par.first, 70));
    }
    en->addStretch(1);
    grade->addWidget(energia, 3, 0, 1, 2);
    grade->setRowStretch(4, 1);
    PageControl3->addTab(TabSheet11, QStringLiteral("Prescrição"));
}

// Builds the plan sub-page on the window's own transaction. No plan is loaded here:
// PageControl3Change() opens it for the attendance when the sub-page is shown and closes it when
// another one is.
void TNutricaoProntuario::criaPlano()
{
    TabSheet23 = new QWidget;
    TabSheet23->setObjectName(QStringLiteral("TabSheet23"));
    // Written under the nutritionists' rights.
    TabSheet23->setProperty("programa", QString::fromUtf8(kNutriPrograma));
    auto* camada = new QVBoxLayout(TabSheet23);
    camada->setContentsMargins(0, 0, 0, 0);
    PlanoNutricao = new TPlanoTerapeutico(m_janela->Transacao, TabSheet23);
    PlanoNutricao->setObjectName(QStringLiteral("PlanoNutricao"));
    // The nutritionist's share of the plans: the physician's therapeutic
    // plan at admission beside the nutrition plan; the other professions'
    // plans are written on "Proj. Ter.".
    for (QWidget* w : {static_cast<QWidget*>(PlanoNutricao->form->GroupPlanoDiag), static_cast<QWidget*>(PlanoNutricao->form->GroupPlanoFisio),
                       static_cast<QWidget*>(PlanoNutricao->form->GroupPlanoEnfermagem), static_cast<QWidget*>(PlanoNutricao->form->GroupPlanoFono)})
        w->hide();
    camada->addWidget(PlanoNutricao);
    PageControl3->addTab(TabSheet23, QStringLiteral("Plano Terapêutico"));
}

// A user with the nutrition right passes at once. Only without it is the question handed to the
// window's own check, which then decides.
void TNutricaoProntuario::exigeDireito(const char* coluna)
{
    if (!DireitoPrograma(QString::fromUtf8(kNutriPrograma), coluna)) ExigeDireito(m_janela, coluna);
}

// Both levels of tabs must agree: PageControl3 remembers its sub-page even while the window shows
// some other page.
bool TNutricaoProntuario::naPrescricao() const
{
    return m_principal && m_principal->currentWidget() == m_pagina && PageControl3->currentWidget() == TabSheet11;
}

// An empty result means there is no saved evolution to file a prescription under: the list is
// closed or empty, or its current row is still being inserted. An evolution being edited is
// already saved and does return its key.
QString TNutricaoProntuario::evolucaoAtual() const
{
    db::DataSet* ev = m_janela->Evolucao;
    if (!ev->active() || ev->isEmpty() || ev->state() == db::State::Insert) return {};
    return regra::tx(ev, "EVOLUCAO").trimmed();
}

// Takes the page the window is now showing. For any other page a prescription still being typed is
// dropped, not saved, and both the prescription and the plan are closed; for this page the current
// sub-page decides what to open.
void TNutricaoProntuario::carrega(QWidget* pagina)
{
    if (pagina != m_pagina) {
        if (nutriEditando(Pnutricao)) Pnutricao->cancel();
        Pnutricao->close();
        PlanoNutricao->fecha();
        return;
    }
    PageControl3Change();
}

// Each of the three sub-pages closes what the other two use before opening its own data. Moving to
// the evolution or the plan cancels a prescription not yet saved, and the cancel comes before the
// close so that no row is pending when the dataset goes.
void TNutricaoProntuario::PageControl3Change()
{
    QWidget* painel = m_janela->controle<QWidget>("PanelBottom");
    if (PageControl3->currentWidget() == TabSheet23) {
        if (nutriEditando(Pnutricao)) Pnutricao->cancel();
        Pnutricao->close();
        if (painel) painel->hide();
        bool ok = false;
        // The plan is opened by attendance number, so the patient box must hold a whole number
        // above zero. Blank or other text closes the plan, so that one of the attendance before is
        // not left showing.
        const qint64 cps = m_janela->w_Paciente()->text().trimmed().toLongLong(&ok);
        if (ok && cps > 0) PlanoNutricao->abre(cps);
        else PlanoNutricao->fecha();
        return;
    }
    PlanoNutricao->fecha();
    if (PageControl3->currentWidget() != TabSheet11) {
        if (nutriEditando(Pnutricao)) Pnutricao->cancel();
        Pnutricao->close();
        // The window's bottom panel appears only on the evolution sub-page, and only with a
        // patient chosen; the other two sub-pages hide it.
        if (painel && !m_janela->w_Paciente()->text().trimmed().isEmpty()) painel->show();
        return;
    }
    // The evolution being written is saved first: a prescription belongs to a saved evolution.
    db::DataSet* ev = m_janela->Evolucao;
    // Without this save a new evolution would still be in insert, evolucaoAtual() would return
    // nothing and the prescription would open with no evolution behind it.
    if (ev->state() == db::State::Insert || ev->state() == db::State::Edit) m_janela->ActGravarExecute();
    if (painel) painel->hide();
    reabre();
}

// Loads the prescription of the chosen evolution afresh. With no evolution the parameter is -1, so
// the dataset is still opened. Rows come in SEQUENCIA order, so last() stops at the highest key.
// Closing discards a row being typed, so callers arrive here with none pending.
void TNutricaoProntuario::reabre()
{
    Pnutricao->close();
    const QString evolucao = evolucaoAtual();
    Pnutricao->setParam(QStringLiteral("evolucao"), evolucao.isEmpty() ? QVariant(-1) : QVariant(evolucao.toDouble()));
    Pnutricao->open();
    Pnutricao->last();
    estado();
}

// Sets the buttons from the dataset's state and the user's rights. Browsing enables insert, copy,
// alter, delete and print; typing enables save, cancel and calculate instead. Alter, delete and
// print also need a row, and print asks for no right. A closed dataset leaves them all off.
void TNutricaoProntuario::estado()
{
    const db::State st = Pnutricao->state();
    const bool navega = st == db::State::Browse && Pnutricao->active();
    const bool edita = nutriEditando(Pnutricao);
    const auto liga = [this](const char* nome, bool sim) {
        if (auto* b = TabSheet11->findChild<QPushButton*>(QLatin1String(nome))) b->setEnabled(sim);
    };
    const auto pode = [](const char* coluna) { return DireitoPrograma(QString::fromUtf8(kNutriPrograma), coluna); };
    liga("incluir3", navega && pode("INCLUIR"));
    liga("CopiarPrescNutri", navega && pode("INCLUIR"));
    liga("alterar3", navega && !Pnutricao->isEmpty() && pode("ALTERAR"));
    liga("excluir3", navega && !Pnutricao->isEmpty() && pode("EXCLUIR"));
    liga("BitBtn9", navega && !Pnutricao->isEmpty());
    liga("Gravar3", edita);
    liga("cancelar3", edita);
    liga("spCalcFormulaPaciente", edita);
    Estado->setText(st == db::State::Insert ? QStringLiteral("Incluindo...") : st == db::State::Edit ? QStringLiteral("Editando...")
                                                                                                      : QStringLiteral("Navegando..."));
}

// A prescription needs an evolution that is saved and has text. Answering yes to the question only
// brings the evolution sub-page forward; nothing is inserted. The dataset is opened, if closed,
// before the test for an existing row, because that test is what keeps this button to one
// prescription per evolution.
void TNutricaoProntuario::incluir3Click()
{
    exigeDireito("INCLUIR");
    db::DataSet* ev = m_janela->Evolucao;
    const QString texto = ev->active() && !ev->isEmpty() ? regra::tx(ev, "CONTEUDO").trimmed() : QString();
    if (texto.isEmpty() || evolucaoAtual().isEmpty()) {
        if (ui::confirm(QStringLiteral("Necessário ter feita a evolução. Deseja iniciar a evolução?"))) PageControl3->setCurrentWidget(TabSheet10);
        return;
    }
    if (!Pnutricao->active()) reabre();
    if (!Pnutricao->isEmpty()) {
        ui::information(QStringLiteral("Já existe prescrição para esta evolução"));
        return;
    }
    Pnutricao->append();
}

// Runs after every insert, typed or copied, and gives the new row its evolution, attendance, date
// and author. Without an attendance the row is cancelled, and the abort keeps the caller of
// append() from going on to fill a row that is gone.
void TNutricaoProntuario::aposInserir()
{
    const QString atendimento = m_janela->w_Paciente()->text().trimmed();
    if (atendimento.isEmpty()) {
        ui::warning(QStringLiteral("Necessário selecionar o paciente;"));
        Pnutricao->cancel();
        db::abort();
    }
    // Filed under the evolution chosen in the list (the one the page shows).
    const QString evolucao = evolucaoAtual();
    if (!evolucao.isEmpty()) regra::poe(Pnutricao, "EVOLUCAO", evolucao.toDouble());
    regra::poe(Pnutricao, "CODIGOCPS", atendimento.toDouble());
    regra::poe(Pnutricao, "DATA", QDateTime::currentDateTime());
    regra::poe(Pnutricao, "USER1", Sessao().UsuarioEmUso.toInt());
    // The measures start at zero, which the calculation reads as not measured: it stops at a KH of
    // 0 without an error and leaves the index alone while the weight is 0.
    for (const char* c : {"PESO", "PA", "PH", "PCT", "CB", "KH", "IMC", "ALTURA_EST", "ALTURA_ATUAL"}) regra::poe(Pnutricao, c, 0);
}

void TNutricaoProntuario::alterar3Click()
{
    if (!Pnutricao->active() || Pnutricao->isEmpty()) return;
    Pnutricao->edit();
}

void TNutricaoProntuario::excluir3Click()
{
    if (!Pnutricao->active() || Pnutricao->isEmpty()) return;
    // Asked before the confirmation, so that a user without the right is not made to confirm a
    // deletion that would then be refused.
    exigeDireito("EXCLUIR");
    if (!ui::confirm(QStringLiteral("Excluir Registro?"))) return;
    Pnutricao->remove();
}

void TNutricaoProntuario::Gravar3Click()
{
    if (!nutriEditando(Pnutricao)) return;
    // The right asked for depends on how the row came to be typed: a new row needs the one to
    // include, an existing row the one to alter.
    exigeDireito(Pnutricao->state() == db::State::Insert ? "INCLUIR" : "ALTERAR");
    // While this is false, record changes in the evolution list do not reload the prescription in
    // the middle of its own post. It is set back on both ways out; left false after an error, the
    // prescription would stop following the evolution chosen. A failed post is passed on without
    // cancelling, so this method does not discard what was typed.
    m_seguindo = false;
    try {
        Pnutricao->post();
    } catch (...) {
        m_seguindo = true;
        throw;
    }
    m_seguindo = true;
    reabre();
}

void TNutricaoProntuario::cancelar3Click()
{
    if (nutriEditando(Pnutricao)) Pnutricao->cancel();
}

// Works from KH to the estimated height, then from that height and the measured weight to the
// index, rounded to two decimals. A woman of 40 with KH 50 and 70 kg gets 164.303 cm and 70 /
// 2.69955 = 25.93. A missing nutritional state is refused first, even when the row is only being
// viewed.
void TNutricaoProntuario::spCalcFormulaPacienteClick()
{
    if (!Pnutricao->active() || Pnutricao->isEmpty()) return;
    const QString estadoNutri = regra::tx(Pnutricao, "ESTADO_NUTRICIONAL").trimmed();
    if (estadoNutri.isEmpty()) regra::recusa(ui::MsgKind::Error, QStringLiteral("Favor informar o Estado Nutricional do Paciente."));
    if (!nutriEditando(Pnutricao)) return;
    const double kh = regra::num(Pnutricao, "KH");
    if (kh <= 0) return;
    const int idade = regra::inteiro(Pnutricao, "Idade");
    if (const std::optional<double> altura = nutricao::AlturaEstimada(regra::tx(Pnutricao, "Sexo"), idade, kh))
        regra::poe(Pnutricao, "ALTURA_EST", *altura);
    // Read back from the field rather than from the formula: when age or sex allows no estimate, a
    // height already in ALTURA_EST is kept and the index is worked out from it.
    const double altura = regra::num(Pnutricao, "ALTURA_EST");
    if (altura <= 0) return;
    // The index of the weight measured. The weight the state aims at is
    // shown beside it (mostraPesoAlvo), never written over the weight
    // measured: the formula run again gives the same values.
    const double peso = regra::num(Pnutricao, "PESO");
    if (peso > 0) regra::poe(Pnutricao, "IMC", std::round(nutricao::Imc(peso, altura) * 100) / 100);
    mostraPesoAlvo();
}

void TNutricaoProntuario::mostraPesoAlvo()
{
    if (!PesoAlvo) return;
    QString texto;
    if (Pnutricao->active() && !Pnutricao->isEmpty()) {
        const double altura = regra::num(Pnutricao, "ALTURA_EST");
        const std::optional<double> fator =
            nutricao::FatorPeso(regra::tx(Pnutricao, "ESTADO_NUTRICIONAL").trimmed(), regra::inteiro(Pnutricao, "Idade"));
        // Blank unless both the factor and a height exist. The result is rounded to grams and
        // written the Brazilian way, so 22 at 164.303 cm shows as "59,390". The namespace is
        // spelled out in the call because the label of the same name would otherwise hide the
        // function.
        if (fator && altura > 0)
            texto = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(std::round(nutricao::PesoAlvo(*fator, altura) * 1000) / 1000, 'f', 3);
    }
    PesoAlvo->setText(texto);
}

// Creates and saves a prescription for the chosen evolution in one step, with no typing in
// between. Only the columns listed in kNutriCopiadas are carried over; the evolution, attendance,
// date and author are the new row's own, put by aposInserir(), and OBS is not copied.
void TNutricaoProntuario::CopiarPrescNutriClick()
{
    exigeDireito("INCLUIR");
    db::DataSet* ev = m_janela->Evolucao;
    const QString evolucao = evolucaoAtual();
    if (evolucao.isEmpty()) return;
    // The evolution before the chosen one, in time, of the same attendance.
    db::Query anterior(SGBD()->Fatura, m_janela->Transacao);
    // The key settles ties in time: if evolutions 10 and 11 share the same DATAHORA, copying from
    // 11 finds 10. Both parts sort downwards, so the first row is the nearest one before, and the
    // chosen evolution can never find itself.
    anterior.setSql(QStringList{QStringLiteral("SELECT FIRST 1 E.EVOLUCAO FROM EVOLUCAOENF E"),
                                QStringLiteral("WHERE E.CODIGOCPS = :CPS AND E.TIPO = '3' AND (E.DATAHORA < :DH OR (E.DATAHORA = :DH AND E.EVOLUCAO < :EV))"),
                                QStringLiteral("ORDER BY E.DATAHORA DESC, E.EVOLUCAO DESC")});
    anterior.setParam(QStringLiteral("CPS"), regra::campo(ev, "CODIGOCPS")->value());
    anterior.setParam(QStringLiteral("DH"), regra::data(ev, "DATAHORA"));
    anterior.setParam(QStringLiteral("EV"), evolucao.toDouble());
    anterior.open();
    if (anterior.isEmpty()) {
        ui::information(QStringLiteral("Não há evolução anterior para copiar."));
        return;
    }
    // The values are gathered here first, so the source query is finished and gone before the new
    // row is opened.
    QHash<QString, QVariant> valores;
    {
        db::Query origem(SGBD()->Fatura, m_janela->Transacao);
        origem.setSql(QStringLiteral("SELECT FIRST 1 * FROM NUTRICAO WHERE EVOLUCAO = :EV ORDER BY SEQUENCIA"));
        origem.setParam(QStringLiteral("EV"), anterior.field(0)->value());
        origem.open();
        if (!origem.isEmpty())
            for (const char* c : kNutriCopiadas) valores.insert(QLatin1String(c), origem.fieldByName(QLatin1String(c))->value());
    }
    if (!Pnutricao->active()) reabre();
    m_seguindo = false;
    try {
        Pnutricao->append();
        for (const char* c : kNutriCopiadas) {
            const QVariant v = valores.value(QLatin1String(c));
            // Written over the zeros aposInserir() has just put: a measure that was null in the
            // source becomes null again, not 0. Empty texts are stored as null too.
            regra::poe(Pnutricao, c, v.isNull() || v.toString().isEmpty() ? QVariant() : v);
        }
        Pnutricao->post();
    } catch (...) {
        m_seguindo = true;
        // The row is cancelled when the copy fails, unlike in Gravar3Click(): nothing in it was
        // typed by the user, and the copy can simply be asked for again.
        if (nutriEditando(Pnutricao)) Pnutricao->cancel();
        throw;
    }
    m_seguindo = true;
    reabre();
}
