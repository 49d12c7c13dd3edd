// The line tools of the outpatient account: the month and treatment filter of
// the procedure lines, the shortcut bar's include, delete and outside-package
// commands, the route of several procedures, the Doppler add-ons written on a
// code of the insurer's table, the lookups of the other line columns, the
// two-digit group entry, the deletion of the selected mat/med lines, the body
// part of an exam and the business unit's hint. Pricing and the line rules
// stay the data module's.
#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QScopeGuard>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <functional>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaAmbLinhas.h"
#include "attendance/LinhasConta.h"
#include "core/Arredonda.h"
#include "data/Acessos.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "lookups/ConsultaCID.h"
#include "lookups/ConsultaMedicos.h"
#include "lookups/Pesquisa.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"
#include "ui_Cad_CPSContaAmbFiltro.h"

namespace {

const char* const kContaAmbBaseFiltro = "WHERE CPS2.CODIGOCPS2=:CODIGOCPS";
const int kContaAmbLinhaFiltro = 6;

// One row of a statement of the main database, by bound values; empty when none.
QVariantMap contaAmbLinha(const QString& sql, const QVariantMap& valores)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{sql});
    for (auto it = valores.begin(); it != valores.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QVariantMap linha;
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i) linha.insert(q.field(i)->fieldName().toUpper(), q.field(i)->value());
    q.close();
    return linha;
}

// The keys of the lines in their order: a walk that posts stands on each by
// its key, since a post may reopen the lines or move to another one.
QList<QVariant> contaAmbChaves(db::DataSet* linhas)
{
    QList<QVariant> chaves;
    if (!linhas->active()) return chaves;
    for (linhas->first(); !linhas->eof(); linhas->next()) chaves.append(linhas->fieldByName(QStringLiteral("INDICE"))->value());
    return chaves;
}

// Watches the procedure grid: the group cell's digits, the editors it makes
// for them (each child of a watched object is watched too), and the business
// unit's hint under the mouse.
class ContaAmbObservador : public QObject {
public:
    explicit ContaAmbObservador(QObject* parent) : QObject(parent) {}
    std::function<bool(QObject*, QEvent*)> fn;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            if (QObject* filho = static_cast<QChildEvent*>(e)->child(); filho && filho->isWidgetType()) filho->installEventFilter(this);
            return QObject::eventFilter(o, e);
        }
        bool tomado = false;
        if (fn) ui::runGuarded([&] { tomado = fn(o, e); });
        return tomado || QObject::eventFilter(o, e);
    }
};

}  // namespace

void cadcps::editaLinhaConta(db::DataSet* linhas)
{
    if (linhas->state() != db::State::Browse) return;
    if (linhas->isEmpty())
        linhas->append();
    else
        linhas->edit();
}

void TCad_CPS::ligaContaAmbItens()
{
    ui::DBGrid* gp = m_ui->GridProcedimento;
    ui::DBGrid* gm = m_ui->GridMatMed;

    // The filter bar of the procedure lines, in the public-system panel.
    auto* filtro = new QWidget(m_ui->PanelFILTROAIH);
    Ui::ContaAmbFiltro formFiltro;
    formFiltro.setupUi(filtro);
    if (auto* lay = qobject_cast<QBoxLayout*>(m_ui->PanelFILTROAIH->layout())) lay->insertWidget(1, filtro);
    w_TipoFiltro = formFiltro.w_TipoFiltro;
    w_Apresentacao = formFiltro.w_Apresentacao;
    w_Tratamento = formFiltro.w_Tratamento;
    w_Apresentacao->setInputMask(ui::EditMask::parse(QStringLiteral("!99/9999;0;_")).inputMask);
    cadcps::aoSair(w_Apresentacao, [this] { w_ApresentacaoExit(); });
    cadcps::aoSair(w_Tratamento, [this] { w_ApresentacaoExit(); });
    connect(w_TipoFiltro, &QCheckBox::clicked, this, [this] { ui::runGuarded([this] { w_TipoFiltroClick(); }); });
    cadcps::aoEvento(w_Tratamento, QEvent::KeyPress, [this](QEvent* e) {
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_F1) return false;
        TConsulta* c = Consulta();
        if (c && c->mostra(QStringLiteral("Tratamento")) == TConsulta::Escolheu && c->inteiro(QStringLiteral("Tratamento")) != 0)
            w_Tratamento->setText(QString::number(c->inteiro(QStringLiteral("Tratamento"))));
        return true;
    });

    // The shortcut bar's commands of the lines.
    auto* barra = qobject_cast<QBoxLayout*>(m_ui->PanelAtalhos->layout());
    const auto botao = [this, barra](const char* nome, const char* texto, const char* dica, int posicao, void (TCad_CPS::*fn)()) {
        auto* b = new QPushButton(QString::fromUtf8(texto), m_ui->PanelAtalhos);
        b->setObjectName(QLatin1String(nome));
        b->setToolTip(QString::fromUtf8(dica));
        if (barra) barra->insertWidget(posicao, b);
        connect(b, &QPushButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    botao("SpeedButton29", "Incluir Item", "Incluir Item (INS)", 0, &TCad_CPS::SpeedButton29Click);
    botao("SpeedButton27", "Excluir Item", "Excluir Item", 1, &TCad_CPS::SpeedButton27Click);
    botao("SpeedButton47", "Fora do Pacote", "Retirar os procedimentos fora do pacote de cobrança", 2, &TCad_CPS::SpeedButton47Click);
    // The route of several procedures: a double click on the bar itself.
    cadcps::aoEvento(m_ui->PanelAtalhos, QEvent::MouseButtonDblClick, [this](QEvent*) {
        PanelAtalhosDblClick();
        return true;
    });

    // The tabs of the account and the state of the lines.
    connect(m_ui->PageControl2, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { PageControl2Change(); }); });
    for (db::DataSource* fonte : {DadosConta()->xCPS2, DadosConta()->xCPS3, DadosAtendimento()->xCPS1})
        if (fonte) connect(fonte, &db::DataSource::stateChanged, this, [this] { ContaAmbEstadoBotoes(); });
    if (DadosConta()->xCPS2) connect(DadosConta()->xCPS2, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { ContaAmbParteDoCorpo(); }); });

    // Lookups of the other line columns: CID and the report template take F1
    // only, since their codes are typed with letters.
    for (const char* campo : {"GRUPOSUS", "ESPECIALIDADE", "UNIDADENEGOCIO", "TRATAMENTO", "GRAUPARTICIPACAO"})
        gp->setFieldEditor(QLatin1String(campo), {true, {}, false});
    for (const char* campo : {"CID", "MNM"}) gp->setFieldEditor(QLatin1String(campo), {true, {}, false, false});
    // Partner, public-system service and classification by their ellipsis;
    // the requester by F1 and letters too. Supplier and invoice are typed.
    for (const char* campo : {"CREMEBSOL", "SERVICO", "CLASSIFICACAO"}) gp->setFieldEditor(QLatin1String(campo), {true, {}, false, false});
    gp->setFieldEditor(QStringLiteral("SOLICITANTE"), {true, {}, false});
    gm->setFieldEditor(QStringLiteral("UNIDADENEGOCIO"), {true, {}, false});
    // The product's own columns come from the product register.
    for (const char* campo : {"UNITARIO", "SIMPRO", "TUSS", "TISSBRAS", "A_CODAMB"}) gm->setFieldReadOnly(QLatin1String(campo), true);

    // The two-digit group entry and the business unit's hint.
    gp->viewport()->setMouseTracking(true);
    auto* observador = new ContaAmbObservador(this);
    observador->fn = [this, gp](QObject* o, QEvent* e) {
        if (e->type() == QEvent::KeyRelease) {
            db::DataSet* linhas = DadosConta()->CPS2;
            db::Field* f = gp->dataModel()->columnField(gp->currentIndex().column());
            const int k = static_cast<QKeyEvent*>(e)->key();
            if (!f || f->fieldName().toUpper() != QLatin1String("GRUPOSUS") || k < Qt::Key_0 || k > Qt::Key_9 ||
                (static_cast<QKeyEvent*>(e)->modifiers() & Qt::KeypadModifier) ||
                (linhas->state() != db::State::Edit && linhas->state() != db::State::Insert))
                return false;
            letras += QChar(char16_t(u'0' + (k - Qt::Key_0)));
            if (letras.size() >= 2) {
                letras.clear();
                auto* alvo = qobject_cast<QWidget*>(o);
                QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
                QApplication::sendEvent(alvo ? alvo : gp, &tab);
            }
            return false;
        }
        if (e->type() == QEvent::MouseMove && o == gp->viewport()) {
            db::Field* f = gp->dataModel()->columnField(gp->currentIndex().column());
            const QString unidade = regra::txAberto(DadosConta()->CPS2, "UNIDADENEGOCIO").trimmed();
            if (!f || f->fieldName().toUpper() != QLatin1String("UNIDADENEGOCIO") || unidade.isEmpty() || unidade == QLatin1String("0"))
                return false;
            bool numero = false;
            const int codigo = unidade.toInt(&numero);
            if (!numero) return false;
            const QVariantMap u = contaAmbLinha(QStringLiteral("SELECT NOME FROM UNIDADENEGOCIO WHERE CODIGO = :CODIGO"),
                                                {{QStringLiteral("CODIGO"), codigo}});
            if (!u.isEmpty()) gp->setToolTip(QStringLiteral("Unidade: ") + u.value(QStringLiteral("NOME")).toString().trimmed());
        }
        return false;
    };
    gp->installEventFilter(observador);
    gp->viewport()->installEventFilter(observador);
    connect(gp->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, gp](const QModelIndex& atual, const QModelIndex& antes) {
        db::Field* f = gp->dataModel()->columnField(atual.column());
        if (atual.column() != antes.column() && f && f->fieldName().toUpper() == QLatin1String("GRUPOSUS")) letras.clear();
    });

    // The body part of an exam, under the procedure grid.
    RadioGroup1 = new QGroupBox(QStringLiteral(" Parte do Corpo que o Exame será Realizado "), m_ui->TabSheet1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    new QGridLayout(RadioGroup1);
    RadioGroup1->hide();
    if (auto* lay = qobject_cast<QBoxLayout*>(m_ui->TabSheet1->layout())) lay->addWidget(RadioGroup1);

    // The mat/med popup: deleting the selected lines.
    gm->setSelectionMode(QAbstractItemView::ExtendedSelection);
    QAction* excluir = PopMatMedAmb->addAction(QStringLiteral("Excluir Registros Selecionados"));
    excluir->setObjectName(QStringLiteral("ExcluirRegistrosSelecionados1"));
    connect(excluir, &QAction::triggered, this, [this] { ui::runGuarded([this] { ExcluirRegistrosSelecionados(); }); });

    // The Doppler add-ons on a code of the insurer's table; the 20% one only
    // for an insurer without the CBHPM table.
    const auto item = [this](const char* nome, const char* titulo, std::function<void()> fn) {
        QAction* a = MenuConta->findChild<QAction*>(QLatin1String(nome));
        if (!a) return;
        a->setText(QString::fromUtf8(titulo));
        connect(a, &QAction::triggered, this, [fn] { ui::runGuarded(fn); });
    };
    item("Cacularosx40", "Calcular os 40% Doppler Pulsado e Cont. Convêncional", [this] { DopplerComCodigo(0.4, true); });
    item("Calcular100doDopplerColorido1", "Calcular 100% do Doppler Colorido", [this] { DopplerComCodigo(1.0, false); });
    // The column items of the procedure menu: each shows or hides its
    // columns with its check; the printed code's item flips its column.
    const auto coluna = [this](const char* nome, const char* titulo, QStringList campos, QList<int> larguras) {
        QAction* a = MenuConta->findChild<QAction*>(QLatin1String(nome));
        if (!a) {
            a = MenuConta->addAction(QString());
            a->setObjectName(QLatin1String(nome));
        }
        a->setText(QString::fromUtf8(titulo));
        a->setCheckable(true);
        connect(a, &QAction::toggled, this, [this, campos, larguras](bool marcado) {
            ui::DBGrid* g = m_ui->GridProcedimento;
            for (int i = 0; i < campos.size(); ++i) {
                mostraColunaGrade(g, campos[i], marcado);
                const int col = g->dataModel()->columnOfField(campos[i]);
                if (marcado && i < larguras.size() && col >= 0) g->setColumnWidth(col, larguras[i]);
            }
        });
    };
    coluna("DatadoInicio1", "&Data/Hora do Inicio", {QStringLiteral("DATA"), QStringLiteral("HORA")}, {74, 39});
    coluna("ermino1", "D&ata/Hora do Termino", {QStringLiteral("DATASAIDA"), QStringLiteral("HORASAIDA")}, {});
    coluna("Senha1", "&Senha", {QStringLiteral("SENHA")}, {});
    coluna("PreSenha1", "&Pre-Senha", {QStringLiteral("PRESENHA")}, {});
    coluna("erminal1", "&Guia", {QStringLiteral("TERMINAL")}, {});
    coluna("VldoFilme1", "Vl. do Filme / Incidência", {QStringLiteral("A_FILME"), QStringLiteral("INCIDENCIA")}, {});
    coluna("ExibirCO1", "Exibir Custo Operacional", {QStringLiteral("CO")}, {});
    item("CodigoImpressoemConta1", "Codigo Impresso em Conta", [this] {
        ui::DBGrid* g = m_ui->GridProcedimento;
        const int col = g->dataModel()->columnOfField(QStringLiteral("CODIGOAMB1"));
        if (col >= 0) mostraColunaGrade(g, QStringLiteral("CODIGOAMB1"), g->isColumnHidden(col));
    });

    connect(MenuConta, &QMenu::aboutToShow, this, [this] {
        ui::runGuarded([this] {
            posicionaConvenio();
            if (QAction* a = MenuConta->findChild<QAction*>(QStringLiteral("N20Doppler1")))
                a->setEnabled(convenioCampo("TABCBHPM").toInt() == 0);
        });
    });
    ContaAmbEstadoBotoes();
}

// ---------------------------------------------------------------- filter

void TCad_CPS::w_ApresentacaoExit()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    const QString tratamento = w_Tratamento->text().trimmed();
    bool numero = true;
    const int codigoTratamento = tratamento.isEmpty() ? 0 : tratamento.toInt(&numero);
    if (!numero) {
        ui::warning(QStringLiteral("Informe o número do tratamento."));
        return;
    }
    QString mes;
    for (const QChar c : w_Apresentacao->text())
        if (c.isDigit()) mes += c;
    // The typed month and treatment are values of the statement, never part of its text.
    QString linha = QLatin1String(kContaAmbBaseFiltro);
    if (!mes.isEmpty())
        linha += w_TipoFiltro->isChecked() ? QStringLiteral(" AND CPS2.APRESENTACAO=:FILTROMES") : QStringLiteral(" AND CPS2.AIH_APRES=:FILTROMES");
    if (!tratamento.isEmpty()) linha += QStringLiteral(" AND CPS2.TRATAMENTO=:FILTROTRATAMENTO");
    if (linhas->state() == db::State::Edit || linhas->state() == db::State::Insert) linhas->post();
    linhas->close();
    linhas->setSqlLine(kContaAmbLinhaFiltro, linha);
    linhas->setParam(QStringLiteral("FILTROMES"), mes);
    linhas->setParam(QStringLiteral("FILTROTRATAMENTO"), codigoTratamento);
    if (cps1()->active()) linhas->open();
}

void TCad_CPS::w_TipoFiltroClick()
{
    w_TipoFiltro->setText(w_TipoFiltro->isChecked() ? QStringLiteral("Apresentação") : QStringLiteral("Competência"));
    w_ApresentacaoExit();
}

void TCad_CPS::ContaAmbLimpaFiltro()
{
    if (!w_Apresentacao) return;
    // Cleared on every move: a box with nothing typed in (its mask's
    // separators alone) is left as it is, as a clear lays its text out anew.
    const QString mes = w_Apresentacao->text();
    if (std::any_of(mes.cbegin(), mes.cend(), [](QChar c) { return c.isLetterOrNumber(); })) w_Apresentacao->clear();
    // Another attendance shows all its months: a month kept in the statement
    // with an empty box would hide lines without a word.
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->sql().value(kContaAmbLinhaFiltro).contains(QLatin1String(":FILTROMES"))) return;
    QString linha = QLatin1String(kContaAmbBaseFiltro);
    if (linhas->sql().value(kContaAmbLinhaFiltro).contains(QLatin1String(":FILTROTRATAMENTO")))
        linha += QStringLiteral(" AND CPS2.TRATAMENTO=:FILTROTRATAMENTO");
    const bool aberto = linhas->active();
    if (aberto && linhas->state() != db::State::Browse) return;
    linhas->close();
    linhas->setSqlLine(kContaAmbLinhaFiltro, linha);
    if (aberto) linhas->open();
}

// ---------------------------------------------------------------- tabs and buttons

void TCad_CPS::PageControl2Change()
{
    const bool matMed = m_ui->PageControl2->currentWidget() == m_ui->TabSheet2;
    m_ui->PanelAtalhos->setVisible(m_ui->PageControl2->currentWidget() != m_ui->tsAIH && !inserindo());
    if (!cps1()->active() || cps1()->isEmpty()) return;
    // The tab shown has its lines open; the other's are closed when nothing is typed in them.
    db::DataSet* abre = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    db::DataSet* fecha = matMed ? DadosConta()->CPS2 : DadosConta()->CPS3;
    if (fecha->active() && fecha->state() == db::State::Browse) fecha->close();
    if (!abre->active()) abre->open();
    ContaAmbEstadoBotoes();
}

void TCad_CPS::ContaAmbEstadoBotoes()
{
    const bool matMed = m_ui->PageControl2->currentWidget() == m_ui->TabSheet2;
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    const bool livre = linhas->state() == db::State::Browse || linhas->state() == db::State::Inactive;
    // A new line waits only for an attendance being typed: the line being
    // typed (a product just picked, say) is posted as the next one starts.
    if (auto* b = controle<QPushButton>("SpeedButton29")) b->setEnabled(navegando());
    if (auto* b = controle<QPushButton>("SpeedButton27")) b->setEnabled(livre);
    if (auto* b = controle<QPushButton>("SpeedButton47"))
        b->setEnabled(matMed || DadosConta()->CPS2->state() == db::State::Browse || DadosConta()->CPS2->state() == db::State::Inactive);
}

void TCad_CPS::SpeedButton29Click()
{
    // Lines of an attendance being typed wait for its save.
    if (!navegando() || !cps1()->active() || cps1()->isEmpty()) return;
    const bool matMed = m_ui->PageControl2->currentWidget() == m_ui->TabSheet2;
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    ui::DBGrid* g = matMed ? m_ui->GridMatMed : m_ui->GridProcedimento;
    if (!linhas->active()) linhas->open();
    linhas->append();
    g->setFocus();
    const int coluna = g->dataModel()->columnOfField(matMed ? QStringLiteral("CODIGOMM") : QStringLiteral("CODIGOAMB"));
    if (linhas->recNo() >= 0 && coluna >= 0) g->setCurrentIndex(g->dataModel()->index(linhas->recNo(), coluna));
}

void TCad_CPS::SpeedButton27Click()
{
    const bool matMed = m_ui->PageControl2->currentWidget() == m_ui->TabSheet2;
    db::DataSet* linhas = matMed ? DadosConta()->CPS3 : DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) return;
    const QString codigo = regra::txAberto(linhas, matMed ? "CODIGOMM" : "CODIGOAMB").trimmed();
    const bool temCodigo = !codigo.isEmpty() && codigo != QLatin1String("0");
    if (temCodigo && ui::showMessage(ui::MsgKind::Confirmation,
                                     matMed ? QStringLiteral("Excluir Mat/Med?") : QStringLiteral("Excluir Procedimento?"),
                                     ui::Buttons::YesNo) == ui::Answer::No)
        return;
    // The data module's delete rules ask and check the rights and locks.
    linhas->remove();
}

// ---------------------------------------------------------------- lookups

bool TCad_CPS::ContaAmbBuscaLinha(bool matMed, const QString& campo, int tecla, const QString& primeira)
{
    return linhasconta::BuscaLinha(matMed, campo, tecla, primeira);
}

// ---------------------------------------------------------------- charges outside the package

void TCad_CPS::SpeedButton47Click()
{
    if (!ui::confirm(QStringLiteral("Tem certeza que deseja anular a cobrança dos procedimentos fora do pacote?"))) return;
    if (!cps1()->active() || cps1()->isEmpty()) return;
    const int convenio = cps("CONVENIO").toInt();
    const int tipoAtendimento = tipo();
    // Kept charged only where the insurer's row says "S" for the attendance's sector.
    const auto foraDoPacote = [tipoAtendimento](const QVariantMap& linha) {
        if (linha.isEmpty()) return true;
        if (tipoAtendimento == 1) return linha.value(QStringLiteral("AMBUL")).toString().trimmed() != QLatin1String("S");
        if (tipoAtendimento == 2) return linha.value(QStringLiteral("EMERG")).toString().trimmed() != QLatin1String("S");
        return false;
    };
    const auto naoCobra = [](db::DataSet* linhas) {
        linhas->edit();
        regra::poe(linhas, "COBRAR", QStringLiteral("N"));
        linhas->post();
    };
    db::DataSet* proc = DadosConta()->CPS2;
    if (!proc->active()) proc->open();
    for (const QVariant& chave : contaAmbChaves(proc)) {
        if (!proc->locate(QStringLiteral("INDICE"), {chave})) continue;
        if (regra::tx(proc, "A_TIPO").trimmed() == QLatin1String("X") || regra::tx(proc, "COBRAR").trimmed() == QLatin1String("N")) continue;
        const QVariantMap linha = contaAmbLinha(QStringLiteral("SELECT AMBUL, EMERG FROM CONVSERVICOS WHERE CONVENIO = :CONVENIO AND "
                                                               "CODIGOSERV = :CODIGOSERV"),
                                                {{QStringLiteral("CONVENIO"), convenio},
                                                 {QStringLiteral("CODIGOSERV"), regra::inteiro(proc, "CODIGOSERV")}});
        if (foraDoPacote(linha)) naoCobra(proc);
    }
    db::DataSet* mm = DadosConta()->CPS3;
    if (!mm->active()) mm->open();
    for (const QVariant& chave : contaAmbChaves(mm)) {
        if (!mm->locate(QStringLiteral("INDICE"), {chave})) continue;
        if (regra::tx(mm, "COBRARSIM").trimmed() == QLatin1String("S") || regra::tx(mm, "A_CODAMB").startsWith(QLatin1String("7200000")) ||
            regra::tx(mm, "COBRAR").trimmed() == QLatin1String("N"))
            continue;
        const QVariantMap linha = contaAmbLinha(QStringLiteral("SELECT FIRST 1 AMBUL, EMERG FROM MATMEDCONVREST WHERE CONVENIO = :CONVENIO AND "
                                                               "CODIGOMM = :CODIGOMM"),
                                                {{QStringLiteral("CONVENIO"), convenio},
                                                 {QStringLiteral("CODIGOMM"), regra::inteiro(mm, "CODIGOMM")}});
        if (foraDoPacote(linha)) naoCobra(mm);
    }
}

// ---------------------------------------------------------------- route of several procedures

void TCad_CPS::PanelAtalhosDblClick()
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!cps1()->active() || cps1()->isEmpty()) return;
    if (!linhas->active()) linhas->open();
    if (linhas->state() != db::State::Browse || linhas->isEmpty()) return;
    // While the lines are priced again, a post only commits and stays on its
    // line: re-pricing adds no automatic lines. The data module's handling
    // comes back however the command ends.
    auto depoisGravar = linhas->afterPost.replace([](db::DataSet& ds) {
        Arquivos::LimpaLinhasPendentes();
        TDados::PacienteAfterPost(ds);
    });
    auto volta = qScopeGuard([linhas, &depoisGravar] {
        (void)linhas->afterPost.replace(std::move(depoisGravar));
        Arquivos::LimpaLinhasPendentes();
        // A line left by a refusal is dropped; the lines read again in value order.
        ui::runGuarded([linhas] {
            if (linhas->state() != db::State::Browse && linhas->state() != db::State::Inactive) linhas->cancel();
            linhas->close();
            linhas->open();
        });
    });
    const auto comVia = [linhas](const char* via) {
        const QString codigo = regra::tx(linhas, "CODIGOAMB").trimmed();
        linhas->edit();
        regra::poe(linhas, "VIA", QLatin1String(via));
        // The code written again prices the line for its route.
        if (!codigo.isEmpty()) regra::poe(linhas, "CODIGOAMB", codigo);
        linhas->post();
    };
    // 1. Every line at 100%.
    for (const QVariant& chave : contaAmbChaves(linhas))
        if (linhas->locate(QStringLiteral("INDICE"), {chave})) comVia("0");
    // 2. Highest value first.
    linhas->close();
    linhas->setSqlLine(7, QStringLiteral("ORDER BY CPS2.VALOR"));
    linhas->setSqlLine(8, QStringLiteral("DESC"));
    linhas->open();
    // 3. Every line after the first goes by a different route; a line priced
    // again moves in the order, so the walk goes three times.
    for (int passo = 0; passo < 3; ++passo) {
        linhas->first();
        linhas->next();
        while (!linhas->eof()) {
            if (regra::tx(linhas, "VIA").trimmed() == QLatin1String("0")) comVia("1");
            linhas->next();
        }
    }
}

// ---------------------------------------------------------------- Doppler on a code of the table

void TCad_CPS::ValidaCodigoPercentual(db::Field& campo)
{
    const QString fatura = regra::txAberto(cps1(), "FATURA").trimmed();
    if (!fatura.isEmpty() && fatura != QLatin1String("0"))
        regra::recusa(ui::MsgKind::Information, QStringLiteral("Conta já enviada!\rContacte com o Faturamento"));
    posicionaConvenio();
    const QVariantMap servico = contaAmbLinha(QStringLiteral("SELECT CODIGOSERV, A_NOME FROM SERVICOS WHERE TABELA = :TABELA AND A_CODAMB = :CODIGO"),
                                              {{QStringLiteral("TABELA"), regra::inteiro(DadosConvenios()->Convenio, "TABHON")},
                                               {QStringLiteral("CODIGO"), campo.asString().trimmed()}});
    if (servico.isEmpty()) {
        ui::warning(QStringLiteral("Não foi encontrado código para Acrescimo de 20% na Tabela do convênio"));
        return;
    }
    db::DataSet* linhas = DadosConta()->CPS2;
    regra::poe(linhas, "CODIGOSERV", servico.value(QStringLiteral("CODIGOSERV")));
    regra::poe(linhas, "NOMEPROCEDIMENTO", servico.value(QStringLiteral("A_NOME")).toString().left(70));
}

void TCad_CPS::DopplerComCodigo(double fator, bool codigoProprio)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) return;
    // A new line of the account, priced from the current one.
    ExigeDireito(Direito::Incluir);
    // The code takes the table's key and name without being priced; the data
    // module's rule comes back on every way out.
    db::Field* codigo = linhas->fieldByName(QStringLiteral("CODIGOAMB"));
    auto regraCodigo = codigo->onValidate.replace([this](db::Field& f) { ValidaCodigoPercentual(f); });
    auto volta = qScopeGuard([codigo, &regraCodigo] { (void)codigo->onValidate.replace(std::move(regraCodigo)); });
    if (linhas->state() == db::State::Browse) linhas->edit();
    const QString novo = codigoProprio ? regra::tx(linhas, "CODIGOAMB").trimmed() : QStringLiteral("33019991");
    regra::poe(linhas, "CODIGOAMB", novo);
    regra::poe(linhas, "VALOR", core::Arredonda((regra::num(linhas, "VALOR") - regra::num(linhas, "A_FILME")) * fator));
    regra::poe(linhas, "A_FILME", 0);
    linhas->post();
}

// ---------------------------------------------------------------- selected mat/med lines

void TCad_CPS::ExcluirRegistrosSelecionados()
{
    ExigeDireito(Direito::Excluir);
    db::DataSet* linhas = DadosConta()->CPS3;
    ui::DBGrid* g = m_ui->GridMatMed;
    if (!linhas->active()) return;
    QList<QVariant> chaves;
    const QModelIndexList selecionadas = g->selectionModel()->selectedRows();
    for (const QModelIndex& i : selecionadas) chaves.append(g->valueAt(i.row(), QStringLiteral("INDICE")));
    int excluidas = 0;
    // Each line through the data module's delete rules and their question; a
    // refusal ends the walk, the lines deleted before staying deleted.
    for (const QVariant& chave : chaves) {
        if (!linhas->locate(QStringLiteral("INDICE"), {chave})) continue;
        linhas->remove();
        ++excluidas;
    }
    ui::information(QStringLiteral("Linhas Deletados: ") + QString::number(excluidas));
}

// ---------------------------------------------------------------- body part of an exam

void TCad_CPS::ContaAmbParteDoCorpo()
{
    if (!RadioGroup1) return;
    db::DataSet* linhas = DadosConta()->CPS2;
    if (WorkList) m_ui->Button5->setEnabled(regra::txAberto(linhas, "DICOM").trimmed().isEmpty());
    const QString servico = regra::txAberto(linhas, "CODIGOSERV").trimmed();
    if (xmostrarpartes != QLatin1String("S") || servico.isEmpty() || servico == QLatin1String("0")) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT NOME FROM SERVICOSPARTE WHERE CODIGOSERV = :CODIGOSERV")});
    q.setParam(QStringLiteral("CODIGOSERV"), servico.toInt());
    q.open();
    QStringList partes;
    for (; !q.eof(); q.next()) partes.append(q.fieldByName(QStringLiteral("NOME"))->asString().trimmed());
    q.close();
    if (partes.isEmpty()) {
        RadioGroup1->hide();
        return;
    }
    // The buttons are made again only for another list (a click on one of
    // them reopens the lines, and with them this reading).
    if (RadioGroup1->property("partes").toStringList() != partes) {
        for (QRadioButton* r : RadioGroup1->findChildren<QRadioButton*>()) {
            RadioGroup1->layout()->removeWidget(r);
            r->hide();
            r->deleteLater();
        }
        auto* lay = static_cast<QGridLayout*>(RadioGroup1->layout());
        for (int i = 0; i < partes.size(); ++i) {
            auto* r = new QRadioButton(partes[i], RadioGroup1);
            r->setObjectName(QStringLiteral("ParteDoCorpo%1").arg(i));
            lay->addWidget(r, i / 5, i % 5);
            const QString parte = partes[i];
            connect(r, &QRadioButton::clicked, this, [this, parte] { ui::runGuarded([this, parte] { RadioGroup1Click(parte); }); });
        }
        RadioGroup1->setProperty("partes", partes);
    }
    // The item of the line's part is marked without the click's handling; none when no item is it.
    QList<QAbstractButton*> itens;
    for (QRadioButton* r : RadioGroup1->findChildren<QRadioButton*>())
        if (RadioGroup1->layout()->indexOf(r) >= 0) itens << r;
    ui::showChoiceOf(itens, regra::txAberto(linhas, "PARTES").trimmed(), "text");
    RadioGroup1->show();
}

void TCad_CPS::RadioGroup1Click(const QString& parte)
{
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty() || linhas->state() != db::State::Browse) return;
    if (regra::tx(linhas, "PARTES").trimmed() == parte) return;
    cadcps::gravaColunaLinha(linhas, QStringLiteral("PARTES"), parte);
}
