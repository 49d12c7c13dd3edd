#include "administration/Cad_SolManutencao.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QEvent>
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <functional>
#include <iterator>
#include <optional>

#include "administration/FichaSolManutencao.h"
#include "administration/FichasMedico.h"
#include "clinical_documents/BancoImagens.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/Parametros.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Like.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "platform/report/Document.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/RecordWindow.h"

namespace {

const char kManutencaoPrograma[] = "Solicitação de Manutenção";
const QDate kManutencaoDiaZero(1899, 12, 30);

bool manutencaoEditando(const db::DataSet* ds)
{
    return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
}

int manutencaoUsuario() { return Sessao().UsuarioEmUso.trimmed().toInt(); }

// The asset database, or the refusal that says it is not configured.
TSGBD& manutencaoBanco()
{
    TSGBD& s = *SGBD();
    if (!s.Patrim || !s.TransPatrim) {
        ui::warning(QStringLiteral("O banco de dados de patrimônio não está configurado (config.ini, [sgbd] patrim)."));
        db::abort();
    }
    return s;
}

QPushButton* manutencaoBotao(QWidget* pai, QBoxLayout* barra, const char* nome, const QString& texto, const QString& dica = QString())
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setAutoDefault(false);
    if (!dica.isEmpty()) b->setToolTip(dica);
    barra->addWidget(b);
    return b;
}

ui::DBRichEdit* manutencaoMemo(QWidget* pai, db::DataSource* fonte, const char* campo, const char* nome)
{
    auto* m = new ui::DBRichEdit(pai);
    m->setObjectName(QLatin1String(nome));
    m->setPlainField(true);
    m->setDataSource(fonte);
    m->setDataField(QLatin1String(campo));
    return m;
}

// A radio group over a one-column value: the buttons show it, and a click
// while the request is being written stores the button's id (as text when
// the column is text).
QButtonGroup* manutencaoRadios(QGroupBox* caixa, const QStringList& textos, int colunas)
{
    auto* grupo = new QButtonGroup(caixa);
    auto* grade = new QGridLayout(caixa);
    grade->setContentsMargins(6, 2, 6, 2);
    for (int i = 0; i < textos.size(); ++i) {
        auto* r = new QRadioButton(textos.at(i), caixa);
        grupo->addButton(r, i);
        grade->addWidget(r, i / colunas, i % colunas);
    }
    return grupo;
}

}  // namespace

TCad_SolManutencao::TCad_SolManutencao(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Cad_SolManutencao"));
    setWindowTitle(QStringLiteral("Solictação de Manutenção"));
    // The rights of the menu entry rule the window wherever it is opened from.
    setProperty("programa", QString::fromUtf8(kManutencaoPrograma));
    TSGBD& s = *SGBD();

    // ---- the request shown
    Agenda = new db::DataSet(s.Patrim, s.TransPatrim, this);
    Agenda->setObjectName(QStringLiteral("Agenda"));
    Agenda->keyFields = QStringLiteral("INDICE");
    Agenda->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AGENDA"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Agenda->setInsertSql(QStringLiteral(
        "INSERT INTO AGENDA (INDICE, DATA, HORA, DESCRICAO, TIPO, DATAFIM, HORAFIM, USER1, DATA1, PRIORIDADE, STATUS, AVALIACAO, "
        "CONCLUSAO, EMAIL, SETOR) VALUES (:INDICE, :DATA, :HORA, :DESCRICAO, :TIPO, :DATAFIM, :HORAFIM, :USER1, :DATA1, :PRIORIDADE, "
        ":STATUS, :AVALIACAO, :CONCLUSAO, :EMAIL, :SETOR)"));
    Agenda->setModifySql(QStringLiteral(
        "UPDATE AGENDA SET DATA = :DATA, HORA = :HORA, DESCRICAO = :DESCRICAO, TIPO = :TIPO, USER2 = :USER2, DATA2 = :DATA2, "
        "PRIORIDADE = :PRIORIDADE, AVALIACAO = :AVALIACAO, CONCLUSAO = :CONCLUSAO, EMAIL = :EMAIL, SETOR = :SETOR WHERE INDICE = :OLD_INDICE"));
    Agenda->setDeleteSql(QStringLiteral("DELETE FROM AGENDA WHERE INDICE = :OLD_INDICE"));
    Agenda->setRefreshSql(QStringLiteral("SELECT * FROM AGENDA WHERE INDICE = :INDICE"));
    Agenda->addField(QStringLiteral("INDICE"))->readOnly = true;
    Agenda->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    db::Field* data = Agenda->addField(QStringLiteral("DATA"));
    data->displayFormat = QStringLiteral("dd/MM/yyyy");
    // A date far from today is said; the value stays.
    data->onChange = [](db::Field& f) {
        if (!f.isNull() && manutencao::dataDistante(f.asDate(), QDate::currentDate()))
            ui::warning(QStringLiteral("Atenção! Observe da Data digitada.\rData c/ diferença significante em\rrelação a data atual"));
    };
    Agenda->beforeInsert = [this](db::DataSet&) { ExigeDireito(this, "INCLUIR"); };
    Agenda->beforeEdit = [this](db::DataSet&) { ExigeDireito(this, "ALTERAR"); };
    Agenda->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    Agenda->afterInsert = [](db::DataSet& ds) {
        const QDateTime agora = QDateTime::currentDateTime();
        regra::poe(&ds, "DATA", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(&ds, "HORA", QDateTime(kManutencaoDiaZero, agora.time()));
        regra::poe(&ds, "DATA1", agora);
        regra::poe(&ds, "DATAFIM", QDateTime(agora.date(), QTime(0, 0)));
        regra::poe(&ds, "HORAFIM", QDateTime(kManutencaoDiaZero, QTime(23, 59)));
        regra::poe(&ds, "PRIORIDADE", 1);
        regra::poe(&ds, "STATUS", 0);
        regra::poe(&ds, "AVALIACAO", QStringLiteral("0"));
        regra::poe(&ds, "TIPO", QStringLiteral("Manutenção Corretiva"));
        regra::poe(&ds, "USER1", manutencaoUsuario());
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT EMAIL FROM USUARIOS WHERE CODIGO = :CODIGO"));
            q.setParam(QStringLiteral("CODIGO"), manutencaoUsuario());
            q.open();
            if (!q.isEmpty() && !q.field(0)->isNull()) regra::poe(&ds, "EMAIL", q.field(0)->asString().trimmed().left(60));
        }
        const QString setor = SGBD()->xUserIni ? SGBD()->xUserIni->readString(QStringLiteral("main"), QStringLiteral("setor")).trimmed() : QString();
        bool ok = false;
        const int n = setor.toInt(&ok);
        if (ok) regra::poe(&ds, "SETOR", n);
    };
    Agenda->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (regra::nulo(&ds, "DATA")) throw db::RequiredFieldError(&ds, QStringLiteral("DATA"), QStringLiteral("Data"));
        if (regra::nulo(&ds, "SETOR")) throw db::RequiredFieldError(&ds, QStringLiteral("SETOR"), QStringLiteral("Para Setor"));
        if (regra::tx(&ds, "TIPO").trimmed().isEmpty()) throw db::RequiredFieldError(&ds, QStringLiteral("TIPO"), QStringLiteral("Tipo"));
        regra::poe(&ds, "TIPO", regra::tx(&ds, "TIPO").left(30));
        if (ds.state() == db::State::Edit) {
            regra::poe(&ds, "USER2", manutencaoUsuario());
            regra::poe(&ds, "DATA2", QDateTime::currentDateTime());
        }
    };
    xAgenda = new db::DataSource(Agenda, this);
    // Editing starts only through "Alterar".
    xAgenda->autoEdit = false;

    // ---- the pieces of equipment of the request
    Itens = new db::DataSet(s.Patrim, s.TransPatrim, this);
    Itens->setObjectName(QStringLiteral("Itens"));
    Itens->keyFields = QStringLiteral("INDICE");
    Itens->generatorField = {QStringLiteral("INDICE"), QStringLiteral("GEN_AGENDAPATRIM"), 1, db::DataSet::GeneratorField::Apply::OnPost};
    Itens->setInsertSql(QStringLiteral(
        "INSERT INTO AGENDAPATRIM (INDICE, AGENDA, PATRIM, DATA, HORA, DATA1, USER1, DESCRICAO) "
        "VALUES (:INDICE, :AGENDA, :PATRIM, :DATA, :HORA, :DATA1, :USER1, :DESCRICAO)"));
    Itens->setModifySql(QStringLiteral(
        "UPDATE AGENDAPATRIM SET PATRIM = :PATRIM, DATA = :DATA, HORA = :HORA, DESCRICAO = :DESCRICAO WHERE INDICE = :OLD_INDICE"));
    Itens->setDeleteSql(QStringLiteral("DELETE FROM AGENDAPATRIM WHERE INDICE = :OLD_INDICE"));
    Itens->setRefreshSql(QStringLiteral("SELECT A.*, P.NOME FROM AGENDAPATRIM A LEFT JOIN PATRIMONIO P ON P.PRODUTO = A.PATRIM WHERE A.INDICE = :INDICE"));
    Itens->addField(QStringLiteral("INDICE"))->readOnly = true;
    Itens->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Itens->addField(QStringLiteral("DATAFIM"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Itens->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    Itens->addField(QStringLiteral("HORAFIM"))->displayFormat = QStringLiteral("hh:mm");
    // An asset code must be in the register; its name comes with it.
    Itens->addField(QStringLiteral("PATRIM"))->onValidate = [this](db::Field& f) {
        db::Query q(SGBD()->Patrim, SGBD()->TransPatrim);
        q.setSql(QStringLiteral("SELECT NOME FROM PATRIMONIO WHERE PRODUTO = :PRODUTO"));
        bool ok = false;
        const int codigo = f.value().toString().trimmed().toInt(&ok);
        q.setParam(QStringLiteral("PRODUTO"), ok ? codigo : -1);
        q.open();
        if (!ok || q.isEmpty()) {
            ui::error(QStringLiteral("Equipamento não cadastrado"));
            db::abort();
        }
        if (db::Field* nome = Itens->findField(QStringLiteral("NOME"))) nome->setValue(q.field(0)->asString().trimmed());
    };
    // An item belongs to a stored request: one being written is saved first.
    const auto salvaPedido = [this] {
        if (!manutencaoEditando(Agenda)) return;
        Agenda->post();
        Agenda->transaction()->commitRetaining();
    };
    Itens->beforeInsert = [this, salvaPedido](db::DataSet&) {
        ExigeDireito(this, "INCLUIR");
        salvaPedido();
        if (chaveAtual() <= 0) db::abort();
    };
    Itens->beforeEdit = [this, salvaPedido](db::DataSet&) {
        ExigeDireito(this, "ALTERAR");
        salvaPedido();
    };
    Itens->beforeDelete = [this](db::DataSet&) { ExigeDireito(this, "EXCLUIR"); };
    Itens->afterInsert = [this](db::DataSet& ds) {
        regra::poe(&ds, "AGENDA", chaveAtual());
        regra::poe(&ds, "USER1", manutencaoUsuario());
        regra::poe(&ds, "DATA1", QDateTime::currentDateTime());
        regra::poe(&ds, "DATA", Agenda->fieldByName(QStringLiteral("DATA"))->value());
        regra::poe(&ds, "HORA", Agenda->fieldByName(QStringLiteral("HORA"))->value());
    };
    Itens->beforePost = [this](db::DataSet& ds) {
        ExigeDireitoDeGravar(this, ds);
        if (regra::nulo(&ds, "PATRIM")) throw db::RequiredFieldError(&ds, QStringLiteral("PATRIM"), QStringLiteral("Cód"));
    };
    const auto releItens = [this](const QVariant& chave) {
        Itens->transaction()->commitRetaining();
        const db::ControlsHeld avisa(*Itens);
        abreItens();
        if (chave.isValid() && !chave.isNull()) Itens->locate(QStringLiteral("INDICE"), {chave});
    };
    Itens->afterPost = [releItens](db::DataSet& ds) { releItens(ds.fieldByName(QStringLiteral("INDICE"))->value()); };
    Itens->afterDelete = [releItens](db::DataSet&) { releItens(QVariant()); };
    xItens = new db::DataSource(Itens, this);

    // ---- the user's own requests of a period
    Historico = new db::DataSet(s.Patrim, s.TransPatrim, this);
    Historico->setObjectName(QStringLiteral("Historico"));
    Historico->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Historico->addField(QStringLiteral("DATAFIM"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Historico->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    Historico->addField(QStringLiteral("HORAFIM"))->displayFormat = QStringLiteral("hh:mm");
    Historico->addField(QStringLiteral("STATUS"))->onGetText = [](const db::Field& f, bool) { return manutencao::situacao(f.value()); };
    Historico->addField(QStringLiteral("AVALIACAO"))->onGetText = [](const db::Field& f, bool) {
        static const QStringList notas{QStringLiteral("0-Não avaliado"), QStringLiteral("1-Ruim"), QStringLiteral("2-Regular"),
                                       QStringLiteral("3-Bom"), QStringLiteral("4-Ótimo"), QStringLiteral("5-Excelente")};
        bool ok = false;
        const int n = f.asString().trimmed().toInt(&ok);
        return ok && n >= 0 && n < notas.size() ? notas.at(n) : QString();
    };
    xHistorico = new db::DataSource(Historico, this);

    // ---- layout: top bar
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(4, 4, 4, 4);
    raiz->setSpacing(3);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Número"), this));
    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setReadOnly(true);
    Numero->setMaximumWidth(90);
    topo->addWidget(Numero);
    BotaoBusca = manutencaoBotao(this, topo, "BotaoBusca", QStringLiteral("Busca por Codigo - F6"));
    BotaoAuditoria = manutencaoBotao(this, topo, "BotaoAuditoria", QStringLiteral("Auditória - F12"));
    topo->addStretch();
    raiz->addLayout(topo);

    // ---- header
    auto* cab = new QGridLayout;
    const auto rotulo = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    cab->addWidget(rotulo("Data"), 0, 0);
    auto* editData = new ui::DBEdit(xAgenda, QStringLiteral("DATA"), this);
    editData->setObjectName(QStringLiteral("w_DATA"));
    cab->addWidget(editData, 0, 1);
    auto* editHora = new QLineEdit(this);
    editHora->setObjectName(QStringLiteral("w_HORA"));
    editHora->setReadOnly(true);
    editHora->setMaximumWidth(70);
    editHora->setToolTip(QStringLiteral("Hora da última gravação"));
    cab->addWidget(editHora, 0, 2);
    cab->addWidget(rotulo("Para Setor"), 0, 3);
    EditSetor = new ui::DBEdit(xAgenda, QStringLiteral("SETOR"), this);
    EditSetor->setObjectName(QStringLiteral("w_SETOR"));
    EditSetor->setMaximumWidth(70);
    cab->addWidget(EditSetor, 0, 4);
    ComboSetor = new QComboBox(this);
    ComboSetor->setObjectName(QStringLiteral("ComboSetor"));
    ComboSetor->setMaxVisibleItems(14);
    ComboSetor->setMinimumWidth(220);
    cab->addWidget(ComboSetor, 0, 5);
    cab->addWidget(rotulo("Tipo"), 1, 0);
    ComboTipo = new QComboBox(this);
    ComboTipo->setObjectName(QStringLiteral("ComboTipo"));
    ComboTipo->setEditable(true);
    ComboTipo->addItems({QStringLiteral("Manutenção Corretiva"), QStringLiteral("Manutenção Preventiva")});
    ComboTipo->lineEdit()->setMaxLength(30);
    cab->addWidget(ComboTipo, 1, 1, 1, 2);
    cab->addWidget(rotulo("E-mail"), 1, 3);
    auto* editEmail = new ui::DBEdit(xAgenda, QStringLiteral("EMAIL"), this);
    editEmail->setObjectName(QStringLiteral("w_EMAIL"));
    cab->addWidget(editEmail, 1, 4, 1, 2);
    auto* caixaPrioridade = new QGroupBox(QStringLiteral(" Prioridade "), this);
    caixaPrioridade->setObjectName(QStringLiteral("GrupoPrioridade"));
    Prioridade = manutencaoRadios(caixaPrioridade, {QStringLiteral("Baixa"), QStringLiteral("Normal"), QStringLiteral("Alta"), QStringLiteral("Urgente")}, 4);
    cab->addWidget(caixaPrioridade, 0, 6, 2, 1);
    cab->setColumnStretch(5, 1);
    raiz->addLayout(cab);
    raiz->addWidget(rotulo("Assunto"));
    auto* assunto = manutencaoMemo(this, xAgenda, "DESCRICAO", "w_DESCRICAO");
    assunto->setMaximumHeight(56);
    raiz->addWidget(assunto);
    auto* caixaAvaliacao = new QGroupBox(QStringLiteral(" Avaliação "), this);
    caixaAvaliacao->setObjectName(QStringLiteral("GrupoAvaliacao"));
    Avaliacao = manutencaoRadios(caixaAvaliacao,
                                 {QStringLiteral("0-Não avaliado"), QStringLiteral("1-Ruim"), QStringLiteral("2-Regular"), QStringLiteral("3-Bom"),
                                  QStringLiteral("4-Ótimo"), QStringLiteral("5-Excelente")},
                                 6);
    raiz->addWidget(caixaAvaliacao);

    // ---- pages
    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("Paginas"));
    Paginas->setTabPosition(QTabWidget::South);
    auto* equipamentos = new QTabWidget(Paginas);
    equipamentos->setObjectName(QStringLiteral("PaginasEquipamentos"));
    auto* individuais = new QWidget(equipamentos);
    auto* li = new QVBoxLayout(individuais);
    GradeItens = new ui::DBGrid(individuais);
    GradeItens->setObjectName(QStringLiteral("GradeItens"));
    GradeItens->setDataSource(xItens);
    GradeItens->setEditable(true);
    GradeItens->setColumns({{QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                            {QStringLiteral("HORA"), QStringLiteral("Hora"), 55},
                            {QStringLiteral("PATRIM"), QStringLiteral("Cód"), 70},
                            {QStringLiteral("NOME"), QStringLiteral("Equipamento"), 360},
                            {QStringLiteral("DATAFIM"), QStringLiteral("Data Conclusão"), 110},
                            {QStringLiteral("HORAFIM"), QStringLiteral("Hora Conclusão"), 110},
                            {QStringLiteral("STATUS"), QStringLiteral("Situação"), 120}});
    for (const char* c : {"NOME", "DATAFIM", "HORAFIM", "STATUS"}) GradeItens->setFieldReadOnly(QLatin1String(c), true);
    ui::GridEditor busca;
    busca.lookup = true;
    GradeItens->setFieldEditor(QStringLiteral("PATRIM"), busca);
    GradeItens->onLookup = [this](db::Field*, int, const QString&) { ui::runGuarded([this] { BuscaEquipamento(); }); };
    // Ins on the list opens the kits; leaving the kits without one adds a single item.
    GradeItens->onKeyDown = [this](QKeyEvent* k) {
        if (k->key() != Qt::Key_Insert || manutencaoEditando(Itens)) return false;
        ui::runGuarded([this] { IncluiKit(); });
        return true;
    };
    connect(GradeItens->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { ui::runGuarded([this, c] { OrdenaItens(c); }); });
    GradeItens->setMinimumHeight(80);
    li->addWidget(GradeItens, 2);
    li->addWidget(new QLabel(QStringLiteral("Descrição por Equipamento"), individuais));
    auto* descricaoItem = manutencaoMemo(individuais, xItens, "DESCRICAO", "w_DESCRICAOITEM");
    descricaoItem->setMaximumHeight(70);
    li->addWidget(descricaoItem, 1);
    equipamentos->addTab(individuais, QStringLiteral("Solicitação de Itens Individuais"));
    auto* resposta = new QWidget(equipamentos);
    (new QVBoxLayout(resposta))->addWidget(manutencaoMemo(resposta, xAgenda, "CONCLUSAO", "w_CONCLUSAO"));
    equipamentos->addTab(resposta, QStringLiteral("Resposta"));
    auto* ajuda = new QWidget(equipamentos);
    auto* la = new QVBoxLayout(ajuda);
    auto* linhaAjuda = new QHBoxLayout;
    PalavraAjuda = new QLineEdit(ajuda);
    PalavraAjuda->setObjectName(QStringLiteral("PalavraAjuda"));
    PalavraAjuda->setPlaceholderText(QStringLiteral("Palavra a procurar nas respostas"));
    linhaAjuda->addWidget(PalavraAjuda, 1);
    QPushButton* botaoAjuda = manutencaoBotao(ajuda, linhaAjuda, "BotaoAjuda", QStringLiteral("Pesquisar"));
    la->addLayout(linhaAjuda);
    auto* rolagem = new QScrollArea(ajuda);
    rolagem->setWidgetResizable(true);
    auto* respostas = new QWidget(rolagem);
    RespostasAjuda = new QVBoxLayout(respostas);
    RespostasAjuda->addStretch();
    rolagem->setWidget(respostas);
    la->addWidget(rolagem, 1);
    equipamentos->addTab(ajuda, QStringLiteral("Central de Ajuda"));
    Paginas->addTab(equipamentos, QStringLiteral("Equipamentos"));

    auto* imagens = new QWidget(Paginas);
    imagens->setObjectName(QStringLiteral("PaginaImagens"));
    auto* lim = new QVBoxLayout(imagens);
    NomeItem = new QLabel(imagens);
    NomeItem->setObjectName(QStringLiteral("NomeItem"));
    lim->addWidget(NomeItem);
    BancoImagens = new TBancoImagens(imagens);
    BancoImagens->setObjectName(QStringLiteral("BancoImagens"));
    lim->addWidget(BancoImagens, 1);
    Paginas->addTab(imagens, QStringLiteral("Imagens"));

    auto* historico = new QWidget(Paginas);
    historico->setObjectName(QStringLiteral("PaginaHistorico"));
    auto* lh = new QVBoxLayout(historico);
    auto* filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Período"), historico));
    HistoricoDe = new QDateEdit(QDate::currentDate().addMonths(-3), historico);
    HistoricoDe->setObjectName(QStringLiteral("HistoricoDe"));
    HistoricoDe->setCalendarPopup(true);
    HistoricoDe->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    HistoricoAte = new QDateEdit(QDate::currentDate(), historico);
    HistoricoAte->setObjectName(QStringLiteral("HistoricoAte"));
    HistoricoAte->setCalendarPopup(true);
    HistoricoAte->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    filtro->addWidget(HistoricoDe);
    filtro->addWidget(new QLabel(QStringLiteral("a"), historico));
    filtro->addWidget(HistoricoAte);
    SomenteConcluidas = new QCheckBox(QStringLiteral("Somente Concluídas"), historico);
    SomenteConcluidas->setObjectName(QStringLiteral("SomenteConcluidas"));
    filtro->addWidget(SomenteConcluidas);
    QPushButton* botaoFiltrar = manutencaoBotao(historico, filtro, "BotaoFiltrar", QStringLiteral("Filtrar"));
    filtro->addStretch();
    lh->addLayout(filtro);
    GradeHistorico = new ui::DBGrid(historico);
    GradeHistorico->setObjectName(QStringLiteral("GradeHistorico"));
    GradeHistorico->setDataSource(xHistorico);
    GradeHistorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    GradeHistorico->setColumns({{QStringLiteral("INDICE"), QStringLiteral("Número"), 70},
                                {QStringLiteral("DATA"), QStringLiteral("Data"), 85},
                                {QStringLiteral("HORA"), QStringLiteral("Hora"), 55},
                                {QStringLiteral("TIPO"), QStringLiteral("Tipo"), 170},
                                {QStringLiteral("DATAFIM"), QStringLiteral("Data Conclusão"), 110},
                                {QStringLiteral("HORAFIM"), QStringLiteral("Hora Conclusão"), 110},
                                {QStringLiteral("STATUS"), QStringLiteral("Situação"), 90},
                                {QStringLiteral("AVALIACAO"), QStringLiteral("Avaliação"), 110}});
    GradeHistorico->setMinimumHeight(80);
    lh->addWidget(GradeHistorico, 2);
    auto* paineis = new QHBoxLayout;
    auto* painelAssunto = new QGroupBox(QStringLiteral("Assunto"), historico);
    auto* memoAssunto = manutencaoMemo(painelAssunto, xHistorico, "DESCRICAO", "HistoricoAssunto");
    memoAssunto->setReadOnly(true);
    memoAssunto->setMaximumHeight(60);
    (new QVBoxLayout(painelAssunto))->addWidget(memoAssunto);
    auto* painelConclusao = new QGroupBox(QStringLiteral("Conclusão"), historico);
    auto* memoConclusao = manutencaoMemo(painelConclusao, xHistorico, "CONCLUSAO", "HistoricoConclusao");
    memoConclusao->setReadOnly(true);
    memoConclusao->setMaximumHeight(60);
    (new QVBoxLayout(painelConclusao))->addWidget(memoConclusao);
    paineis->addWidget(painelAssunto);
    paineis->addWidget(painelConclusao);
    lh->addLayout(paineis, 1);
    Paginas->addTab(historico, QStringLiteral("Histórico"));
    raiz->addWidget(Paginas, 1);

    // ---- bottom bar
    auto* barra = new QHBoxLayout;
    LabelEstado = new QLabel(QStringLiteral("Navegando..."), this);
    LabelEstado->setObjectName(QStringLiteral("LabelEstado"));
    barra->addWidget(LabelEstado);
    BotaoPrimeiro = manutencaoBotao(this, barra, "BotaoPrimeiro", QStringLiteral("|<"), QStringLiteral("Primeiro Registro"));
    BotaoAnterior = manutencaoBotao(this, barra, "BotaoAnterior", QStringLiteral("<"), QStringLiteral("Registro Anterior"));
    BotaoProximo = manutencaoBotao(this, barra, "BotaoProximo", QStringLiteral(">"), QStringLiteral("Próximo Registro"));
    BotaoUltimo = manutencaoBotao(this, barra, "BotaoUltimo", QStringLiteral(">|"), QStringLiteral("Ultimo Registro"));
    BotaoIncluir = manutencaoBotao(this, barra, "BotaoIncluir", QStringLiteral("Incluir"));
    BotaoAlterar = manutencaoBotao(this, barra, "BotaoAlterar", QStringLiteral("Alterar"));
    BotaoExcluir = manutencaoBotao(this, barra, "BotaoExcluir", QStringLiteral("Excluir"));
    BotaoGravar = manutencaoBotao(this, barra, "BotaoGravar", QStringLiteral("Gravar"));
    BotaoCancelar = manutencaoBotao(this, barra, "BotaoCancelar", QStringLiteral("Cancelar"));
    BotaoImprimir = manutencaoBotao(this, barra, "BotaoImprimir", QStringLiteral("Imprimir"));
    barra->addStretch();
    raiz->addLayout(barra);

    const auto liga = [this](QAbstractButton* b, std::function<void()> f) { connect(b, &QAbstractButton::clicked, this, ui::guarded(std::move(f))); };
    liga(BotaoIncluir, [this] { Incluir(); });
    liga(BotaoAlterar, [this] { Alterar(); });
    liga(BotaoExcluir, [this] { Excluir(); });
    liga(BotaoGravar, [this] { Gravar(); });
    liga(BotaoCancelar, [this] { Cancelar(); });
    liga(BotaoImprimir, [this] { Imprimir(); });
    liga(BotaoAuditoria, [this] { Auditoria(); });
    liga(BotaoBusca, [this] { BuscaPorCodigo(); });
    liga(BotaoPrimeiro, [this] { Primeiro(); });
    liga(BotaoAnterior, [this] { Anterior(); });
    liga(BotaoProximo, [this] { Proximo(); });
    liga(BotaoUltimo, [this] { Ultimo(); });
    liga(botaoFiltrar, [this] { Filtrar(); });
    liga(botaoAjuda, [this] { BuscaAjuda(); });
    connect(PalavraAjuda, &QLineEdit::returnPressed, this, ui::guarded([this] { BuscaAjuda(); }));
    connect(GradeHistorico, &QAbstractItemView::doubleClicked, this, ui::guarded([this] {
                if (!Historico->active() || Historico->isEmpty()) return;
                const int indice = Historico->fieldByName(QStringLiteral("INDICE"))->asInteger();
                if (indice <= 0) return;
                if (!AbreSolicitacao(indice)) {
                    ui::warning(QStringLiteral("Registro não Encontrado!"));
                    abreNaChave(ultimaVisivel());
                }
                Paginas->setCurrentIndex(0);
            }));
    const struct {
        Qt::Key tecla;
        QPushButton* botao;
    } teclas[] = {{Qt::Key_F6, BotaoBusca}, {Qt::Key_F12, BotaoAuditoria}};
    for (const auto& t : teclas) {
        QPushButton* b = t.botao;
        auto* atalho = new QShortcut(QKeySequence(t.tecla), this, [b] {
            if (b->isEnabled()) b->click();
        });
        atalho->setContext(Qt::WidgetWithChildrenShortcut);
    }

    // The sector: the code typed or the name chosen.
    connect(ComboSetor, &QComboBox::activated, this, [this](int i) {
        ui::runGuarded([this, i] {
            if (manutencaoEditando(Agenda)) regra::poe(Agenda, "SETOR", ComboSetor->itemData(i).toInt());
        });
        mostraCabecalho();
    });
    connect(ComboTipo, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (manutencaoEditando(Agenda)) ui::runGuarded([this, t] { regra::poe(Agenda, "TIPO", t.left(30)); });
    });
    const auto ligaRadios = [this](QButtonGroup* grupo, const char* coluna, bool texto) {
        connect(grupo, &QButtonGroup::idClicked, this, [this, coluna, texto](int id) {
            if (manutencaoEditando(Agenda))
                ui::runGuarded([this, coluna, texto, id] { regra::poe(Agenda, coluna, texto ? QVariant(QString::number(id)) : QVariant(id)); });
            mostraCabecalho();
        });
    };
    ligaRadios(Prioridade, "PRIORIDADE", false);
    ligaRadios(Avaliacao, "AVALIACAO", true);

    // Entering the item or history grid while the request is being written saves it.
    for (QWidget* g : {static_cast<QWidget*>(GradeItens), static_cast<QWidget*>(GradeHistorico)}) {
        g->installEventFilter(this);
        for (QWidget* filho : g->findChildren<QWidget*>()) filho->installEventFilter(this);
    }
    // Enter goes to the next control, out of the memos too.
    for (QWidget* w : {static_cast<QWidget*>(editData), static_cast<QWidget*>(EditSetor), static_cast<QWidget*>(editEmail),
                       static_cast<QWidget*>(assunto)})
        w->installEventFilter(this);

    connect(xAgenda, &db::DataSource::recordChanged, this, [this] {
        mostraCabecalho();
        if (!manutencaoEditando(Agenda)) ui::runGuarded([this] { abreItens(); });
    });
    connect(xAgenda, &db::DataSource::fieldChanged, this, [this] { mostraCabecalho(); });
    connect(xAgenda, &db::DataSource::layoutChanged, this, [this] { mostraCabecalho(); });
    connect(xItens, &db::DataSource::recordChanged, this, [this] { abreImagens(); });
    for (db::DataSource* fonte : {xAgenda, xItens})
        connect(fonte, &db::DataSource::stateChanged, this, [this] {
            estadoMudou();
            mostraCabecalho();
        });
    connect(Paginas, &QTabWidget::currentChanged, this, [this] { ui::runGuarded([this] { abreImagens(); }); });

    ui::runGuarded([this] {
        TSGBD& b = manutencaoBanco();
        db::Query q(b.Patrim, b.TransPatrim);
        q.setSql(QStringLiteral("SELECT SETOR, DESCRICAO FROM SETOR ORDER BY DESCRICAO"));
        q.open();
        for (; !q.eof(); q.next())
            ComboSetor->addItem(q.fieldByName(QStringLiteral("DESCRICAO"))->asString().trimmed(), q.fieldByName(QStringLiteral("SETOR"))->asInteger());
        // The newest request the user may see.
        abreNaChave(ultimaVisivel());
    });
    Paginas->setCurrentIndex(2);
    estadoMudou();
    mostraCabecalho();
}

TCad_SolManutencao::~TCad_SolManutencao()
{
    for (db::DataSource* fonte : findChildren<db::DataSource*>(Qt::FindDirectChildrenOnly)) fonte->disconnect(this);
    for (db::DataSet* ds : {Itens, Agenda}) {
        ds->afterPost = nullptr;
        ds->afterDelete = nullptr;
        if (manutencaoEditando(ds)) ds->cancel();
    }
}

bool TCad_SolManutencao::somenteProprias() const
{
    return LeParametro(QStringLiteral("VisualizaManutUsuario")).trimmed().toUpper() == QLatin1String("S");
}

int TCad_SolManutencao::chaveAtual() const
{
    if (!Agenda->active() || Agenda->isEmpty() || Agenda->state() == db::State::Insert) return 0;
    return Agenda->fieldByName(QStringLiteral("INDICE"))->asInteger();
}

void TCad_SolManutencao::abreNaChave(const QVariant& indice)
{
    manutencaoBanco();
    // The request is told once, on its row: its items, header controls and
    // buttons follow that notice, not each step of the reopening.
    const db::ControlsHeld avisa(*Agenda);
    Agenda->close();
    // With the company's parameter set, a user sees only his own requests.
    const bool proprias = somenteProprias();
    Agenda->setSql(QStringList{QStringLiteral("SELECT * FROM AGENDA WHERE INDICE = :INDICE"),
                               proprias ? QStringLiteral("AND USER1 = :USUARIO") : QString()});
    Agenda->setParam(QStringLiteral("INDICE"), indice.isValid() && !indice.isNull() ? indice.toInt() : 0);
    if (proprias) Agenda->setParam(QStringLiteral("USUARIO"), manutencaoUsuario());
    Agenda->open();
}

bool TCad_SolManutencao::AbreSolicitacao(int indice)
{
    abreNaChave(indice);
    return !Agenda->isEmpty();
}

int TCad_SolManutencao::ultimaVisivel()
{
    TSGBD& s = manutencaoBanco();
    db::Query q(s.Patrim, s.TransPatrim);
    const bool proprias = somenteProprias();
    q.setSql(QStringList{QStringLiteral("SELECT MAX(INDICE) FROM AGENDA"), proprias ? QStringLiteral("WHERE USER1 = :USUARIO") : QString()});
    if (proprias) q.setParam(QStringLiteral("USUARIO"), manutencaoUsuario());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
}

int TCad_SolManutencao::vizinha(int indice, bool acima)
{
    TSGBD& s = manutencaoBanco();
    db::Query q(s.Patrim, s.TransPatrim);
    const bool proprias = somenteProprias();
    q.setSql(QStringList{acima ? QStringLiteral("SELECT MIN(INDICE) FROM AGENDA WHERE INDICE > :INDICE")
                               : QStringLiteral("SELECT MAX(INDICE) FROM AGENDA WHERE INDICE < :INDICE"),
                         proprias ? QStringLiteral("AND USER1 = :USUARIO") : QString()});
    q.setParam(QStringLiteral("INDICE"), indice);
    if (proprias) q.setParam(QStringLiteral("USUARIO"), manutencaoUsuario());
    q.open();
    return q.isEmpty() || q.field(0)->isNull() ? 0 : q.field(0)->asInteger();
}

void TCad_SolManutencao::Primeiro()
{
    if (manutencaoEditando(Agenda)) return;
    const int primeiro = vizinha(0, true);
    if (primeiro > 0) abreNaChave(primeiro);
}

void TCad_SolManutencao::Anterior()
{
    if (manutencaoEditando(Agenda)) return;
    const int k = vizinha(chaveAtual(), false);
    if (k <= 0) {
        ui::warning(QStringLiteral("Atenção você já esta no Inicio do Arquivo"));
        return;
    }
    abreNaChave(k);
}

void TCad_SolManutencao::Proximo()
{
    if (manutencaoEditando(Agenda)) return;
    const int k = vizinha(chaveAtual(), true);
    if (k <= 0) {
        ui::warning(QStringLiteral("Atenção você Já esta no Final do Arquivo"));
        return;
    }
    abreNaChave(k);
}

void TCad_SolManutencao::Ultimo()
{
    if (manutencaoEditando(Agenda)) return;
    abreNaChave(ultimaVisivel());
}

void TCad_SolManutencao::BuscaPorCodigo()
{
    if (manutencaoEditando(Agenda)) return;
    const std::optional<QString> texto = ui::inputBox(QStringLiteral("Ir Para"), QStringLiteral("Codigo..."), QString());
    if (!texto || texto->trimmed().isEmpty()) return;
    bool ok = false;
    const int codigo = texto->trimmed().toInt(&ok);
    if (!ok) {
        ui::error(QStringLiteral("'%1' não é um valor inteiro válido").arg(texto->trimmed()));
        return;
    }
    if (codigo <= 0) return;
    if (!AbreSolicitacao(codigo)) {
        ui::warning(QStringLiteral("Registro não Encontrado!"));
        abreNaChave(ultimaVisivel());
    }
}

void TCad_SolManutencao::abreItens()
{
    if (!Itens->database()) return;
    if (manutencaoEditando(Itens)) Itens->cancel();
    // The item list and the images follow the list's one notice at the end.
    const db::ControlsHeld avisa(*Itens);
    Itens->close();
    if (!Agenda->active()) return;
    // The title clicked orders the list; its column names come from the grid's own list.
    static const char* const kColunas[] = {"A.DATA", "A.HORA", "A.PATRIM", "P.NOME", "A.DATAFIM", "A.HORAFIM", "A.STATUS"};
    QString ordem = QStringLiteral("ORDER BY A.INDICE");
    if (m_ordemColuna >= 0 && m_ordemColuna < int(std::size(kColunas)))
        ordem = QStringLiteral("ORDER BY %1%2, A.INDICE").arg(QLatin1String(kColunas[m_ordemColuna]), m_ordemDesc ? QStringLiteral(" DESC") : QString());
    Itens->setSql(QStringList{QStringLiteral("SELECT A.*, P.NOME FROM AGENDAPATRIM A LEFT JOIN PATRIMONIO P ON P.PRODUTO = A.PATRIM"),
                              QStringLiteral("WHERE A.AGENDA = :AGENDA"), ordem});
    Itens->setParam(QStringLiteral("AGENDA"), chaveAtual());
    Itens->open();
}

void TCad_SolManutencao::OrdenaItens(int coluna)
{
    if (manutencaoEditando(Itens)) return;
    m_ordemDesc = coluna == m_ordemColuna ? !m_ordemDesc : false;
    m_ordemColuna = coluna;
    abreItens();
}

void TCad_SolManutencao::abreImagens()
{
    const bool temItem = Itens->active() && !Itens->isEmpty() && !Itens->fieldByName(QStringLiteral("PATRIM"))->isNull();
    NomeItem->setText(temItem ? Itens->fieldByName(QStringLiteral("NOME"))->asString().trimmed() : QString());
    if (Paginas->currentWidget() != BancoImagens->parentWidget()) return;
    const int indice = chaveAtual();
    if (indice <= 0) {
        BancoImagens->AbreImagens(QString());
        return;
    }
    QStringList tipos{QStringLiteral("agenda") + QString::number(indice)};
    if (temItem) tipos << QStringLiteral("patri") + Itens->fieldByName(QStringLiteral("PATRIM"))->asString().trimmed();
    BancoImagens->AbreImagens(tipos);
}

bool TCad_SolManutencao::event(QEvent* e)
{
    // Each activation applies the visibility parameter again on the same request.
    if (e->type() == QEvent::WindowActivate && Agenda->database() && !manutencaoEditando(Agenda) && !manutencaoEditando(Itens))
        ui::runGuarded([this] {
            const int k = chaveAtual();
            abreNaChave(k);
        });
    return QWidget::event(e);
}

bool TCad_SolManutencao::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::FocusIn && manutencaoEditando(Agenda)) {
        QWidget* w = qobject_cast<QWidget*>(obj);
        const bool grade = w && (w == GradeItens || GradeItens->isAncestorOf(w) || w == GradeHistorico || GradeHistorico->isAncestorOf(w));
        if (grade) {
            bool salvo = false;
            ui::runGuarded([this, &salvo] {
                Gravar();
                salvo = !manutencaoEditando(Agenda);
            });
            if (!salvo) {
                w->clearFocus();
                return true;
            }
        }
    }
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        const bool grade = obj == GradeItens || GradeItens->isAncestorOf(qobject_cast<QWidget*>(obj)) || obj == GradeHistorico;
        if (!grade && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

void TCad_SolManutencao::estadoMudou()
{
    const bool editando = manutencaoEditando(Agenda);
    const bool itens = manutencaoEditando(Itens);
    const bool navegando = Agenda->active() && !editando && !itens;
    const bool temLinha = Agenda->active() && !Agenda->isEmpty();
    LabelEstado->setText(ui::RecordWindow::statusText(editando ? Agenda->state() : db::State::Browse));
    for (QPushButton* b : {BotaoPrimeiro, BotaoAnterior, BotaoProximo, BotaoUltimo, BotaoBusca}) b->setEnabled(navegando);
    BotaoAuditoria->setEnabled(navegando && temLinha);
    BotaoImprimir->setEnabled(navegando && temLinha);
    BotaoIncluir->setEnabled(navegando && DireitoNaJanela(this, "INCLUIR"));
    BotaoAlterar->setEnabled(navegando && temLinha && DireitoNaJanela(this, "ALTERAR"));
    BotaoExcluir->setEnabled(navegando && temLinha && DireitoNaJanela(this, "EXCLUIR"));
    BotaoGravar->setEnabled(editando);
    BotaoCancelar->setEnabled(editando);
}

void TCad_SolManutencao::mostraCabecalho()
{
    const bool temLinha = Agenda->active() && !Agenda->isEmpty();
    const bool editando = manutencaoEditando(Agenda);
    const QSignalBlocker b1(ComboSetor), b2(ComboTipo);
    Numero->setText(temLinha && !regra::nulo(Agenda, "INDICE") ? regra::tx(Agenda, "INDICE").trimmed() : QString());
    if (auto* hora = findChild<QLineEdit*>(QStringLiteral("w_HORA")))
        hora->setText(temLinha && !regra::nulo(Agenda, "HORA") ? Agenda->fieldByName(QStringLiteral("HORA"))->asDateTime().toString(QStringLiteral("hh:mm"))
                                                                : QString());
    ComboSetor->setCurrentIndex(temLinha && !regra::nulo(Agenda, "SETOR") ? ComboSetor->findData(regra::inteiro(Agenda, "SETOR")) : -1);
    ComboTipo->setCurrentText(temLinha ? regra::tx(Agenda, "TIPO").trimmed() : QString());
    const auto marca = [&](QButtonGroup* grupo, const char* coluna) {
        ui::showChoiceById(grupo, temLinha ? Agenda->fieldByName(QLatin1String(coluna))->value() : QVariant());
        for (QAbstractButton* r : grupo->buttons()) r->setEnabled(editando);
    };
    marca(Prioridade, "PRIORIDADE");
    marca(Avaliacao, "AVALIACAO");
    ComboSetor->setEnabled(editando);
    ComboTipo->setEnabled(editando);
}

void TCad_SolManutencao::Incluir()
{
    if (manutencaoEditando(Agenda)) return;
    manutencaoBanco();
    ExigeDireito(this, "INCLUIR");
    Paginas->setCurrentIndex(0);
    Agenda->append();
    abreItens();
    if (regra::nulo(Agenda, "SETOR")) EditSetor->setFocus();
    else if (auto* a = findChild<QWidget*>(QStringLiteral("w_DESCRICAO"))) a->setFocus();
}

void TCad_SolManutencao::Alterar()
{
    if (manutencaoEditando(Agenda) || !Agenda->active() || Agenda->isEmpty()) return;
    ExigeDireito(this, "ALTERAR");
    Agenda->edit();
}

void TCad_SolManutencao::gravaCabecalho()
{
    for (ui::DBEdit* e : findChildren<ui::DBEdit*>())
        if (e->dataSource() == xAgenda && !e->isReadOnly() && !e->commit()) db::abort();
    for (ui::DBRichEdit* e : findChildren<ui::DBRichEdit*>())
        if (e->dataSource() == xAgenda && e->hasFocus()) e->commit();
    // The time of day of the last save.
    regra::poe(Agenda, "HORA", QDateTime(kManutencaoDiaZero, QTime::currentTime()));
    Agenda->post();
}

void TCad_SolManutencao::Gravar()
{
    if (!manutencaoEditando(Agenda)) return;
    gravaCabecalho();
    // The request saved is found again by its own key, drawn at the post.
    const QVariant chave = Agenda->fieldByName(QStringLiteral("INDICE"))->value();
    Agenda->transaction()->commitRetaining();
    abreNaChave(chave);
}

void TCad_SolManutencao::Cancelar()
{
    if (!manutencaoEditando(Agenda)) return;
    Agenda->cancel();
}

void TCad_SolManutencao::Excluir()
{
    if (manutencaoEditando(Agenda) || !Agenda->active() || Agenda->isEmpty()) return;
    ExigeDireito(this, "EXCLUIR");
    if (!ui::confirm(QStringLiteral("Deseja apagar o Registro?"))) return;
    const int indice = chaveAtual();
    // The request goes with its pieces of equipment, in one commit.
    db::Transaction* tr = Agenda->transaction();
    {
        db::TransactionUnit unidade(tr);
        db::Query q(Agenda->database(), tr);
        q.setSql(QStringLiteral("DELETE FROM AGENDAPATRIM WHERE AGENDA = :AGENDA"));
        q.setParam(QStringLiteral("AGENDA"), indice);
        q.execSQL();
        Agenda->remove();
        unidade.store();
    }
    abreNaChave(ultimaVisivel());
}

void TCad_SolManutencao::BuscaEquipamento()
{
    if (!Itens->active()) return;
    TConsulta* c = Consulta();
    if (!c) return;
    c->Label6->setText(regra::nulo(Agenda, "SETOR") ? QString() : regra::tx(Agenda, "SETOR").trimmed());
    if (c->ShowPatrim() != TConsulta::Escolheu) return;
    const int codigo = c->inteiro(QStringLiteral("CodigoPatrim"));
    if (codigo <= 0) return;
    if (!manutencaoEditando(Itens)) {
        if (Itens->isEmpty()) Itens->append();
        else Itens->edit();
    }
    regra::poe(Itens, "PATRIM", codigo);
}

void TCad_SolManutencao::IncluiKit()
{
    if (!Itens->active() || manutencaoEditando(Itens)) return;
    ExigeDireito(this, "INCLUIR");
    TConsulta* c = Consulta();
    if (!c) return;
    if (c->ShowKits() != TConsulta::Escolheu) {
        // No kit: a single item, typed from its asset code.
        Itens->append();
        const int coluna = GradeItens->dataModel()->columnOfField(QStringLiteral("PATRIM"));
        if (coluna >= 0) GradeItens->setCurrentIndex(GradeItens->model()->index(GradeItens->currentIndex().row(), coluna));
        GradeItens->setFocus();
        return;
    }
    const int pacote = c->inteiro(QStringLiteral("Pacote"));
    const int vezes = qMax(1, c->edKit->value());
    if (pacote <= 0) return;
    db::Query kit(SGBD()->Fatura, SGBD()->TransFatura);
    kit.setSql(QStringLiteral("SELECT CODIGO FROM PACOTE2 WHERE PACOTE = :PACOTE AND CODIGO IS NOT NULL ORDER BY INDICE"));
    kit.setParam(QStringLiteral("PACOTE"), pacote);
    kit.open();
    QList<int> codigos;
    for (; !kit.eof(); kit.next()) codigos << kit.field(0)->asInteger();
    for (int i = 0; i < vezes; ++i)
        for (int codigo : codigos) {
            Itens->append();
            regra::poe(Itens, "PATRIM", codigo);
            Itens->post();
        }
}

void TCad_SolManutencao::Filtrar()
{
    manutencaoBanco();
    Historico->close();
    // Only the user's own requests, whatever the visibility parameter.
    Historico->setSql(QStringList{QStringLiteral("SELECT INDICE, DATA, HORA, TIPO, DATAFIM, HORAFIM, STATUS, AVALIACAO, DESCRICAO, CONCLUSAO"),
                                  QStringLiteral("FROM AGENDA WHERE USER1 = :USUARIO AND DATA BETWEEN :DE AND :ATE"),
                                  SomenteConcluidas->isChecked() ? QStringLiteral("AND STATUS = 100") : QString(),
                                  QStringLiteral("ORDER BY DATA DESC, INDICE DESC")});
    Historico->setParam(QStringLiteral("USUARIO"), manutencaoUsuario());
    Historico->setParam(QStringLiteral("DE"), QDateTime(HistoricoDe->date(), QTime(0, 0)));
    Historico->setParam(QStringLiteral("ATE"), QDateTime(HistoricoAte->date(), QTime(23, 59, 59)));
    Historico->open();
}

void TCad_SolManutencao::BuscaAjuda()
{
    TSGBD& s = manutencaoBanco();
    while (QLayoutItem* item = RespostasAjuda->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString palavra = PalavraAjuda->text().trimmed();
    if (!palavra.isEmpty()) {
        // What the user typed is a literal pattern; the requests he may not
        // see stay out of the answers too.
        db::Query q(s.Patrim, s.TransPatrim);
        const bool proprias = somenteProprias();
        q.setSql(QStringList{QStringLiteral("SELECT INDICE, CONCLUSAO FROM AGENDA WHERE CONCLUSAO LIKE :PALAVRA ESCAPE '\\'"),
                             proprias ? QStringLiteral("AND USER1 = :USUARIO") : QString(), QStringLiteral("ORDER BY INDICE")});
        q.setParam(QStringLiteral("PALAVRA"), QStringLiteral("%") + db::escapeLike(palavra) + QStringLiteral("%"));
        if (proprias) q.setParam(QStringLiteral("USUARIO"), manutencaoUsuario());
        q.open();
        for (; !q.eof(); q.next()) {
            const int indice = q.field(0)->asInteger();
            auto* resposta = new QPushButton(QStringLiteral("%1 - %2").arg(indice).arg(q.field(1)->asString().trimmed()), RespostasAjuda->parentWidget());
            resposta->setObjectName(QStringLiteral("Resposta%1").arg(indice));
            resposta->setFlat(true);
            resposta->setStyleSheet(QStringLiteral("text-align: left; padding: 4px; border: 1px solid #b0b0b0;"));
            connect(resposta, &QPushButton::clicked, this, ui::guarded([this, indice] {
                        if (!manutencaoEditando(Agenda)) AbreSolicitacao(indice);
                    }));
            RespostasAjuda->addWidget(resposta);
        }
    }
    RespostasAjuda->addStretch();
}

void TCad_SolManutencao::Imprimir()
{
    if (manutencaoEditando(Agenda) || chaveAtual() <= 0) return;
    const report::Document doc = manutencao::FichaSolManutencao(chaveAtual(), regra::tx(Agenda, "DESCRICAO"));
    if (doc.pages.empty()) return;
    fichasmedico::mostra(doc, false);
}

void TCad_SolManutencao::Auditoria()
{
    if (!Agenda->active() || Agenda->isEmpty()) return;
    const int u1 = regra::nulo(Agenda, "USER1") ? 0 : regra::inteiro(Agenda, "USER1");
    const int u2 = regra::nulo(Agenda, "USER2") ? 0 : regra::inteiro(Agenda, "USER2");
    const auto momento = [this](const char* c) {
        return regra::nulo(Agenda, c) ? QString() : Agenda->fieldByName(QLatin1String(c))->asDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    };
    QStringList linhas;
    if (u1 != 0)
        linhas << QStringLiteral("Responsável pela inclusão:") + NomeDoUsuario(QString::number(u1)) << QStringLiteral("Data da Inclusão.:") + momento("DATA1")
               << QStringLiteral("Responsável pela Ult. Alteração:") + (u2 != 0 ? NomeDoUsuario(QString::number(u2)) : QString())
               << QStringLiteral("Data da Alteração:") + momento("DATA2");
    else
        linhas << QStringLiteral("Responsável pela inclusão:") << QStringLiteral("Data da Inclusão:") + momento("DATA1");
    ui::information(linhas.join(QLatin1Char('\n')));
}
