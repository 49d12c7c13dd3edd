#include "integrations/Cad_Servicos.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>

#include "data/Acessos.h"
#include "data/Dados.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "integrations/FrImportExcel.h"
#include "platform/ui/Messages.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/WindowRegistry.h"
#include "sus/LimpezaServicos.h"
#include "sus/RelPactuacao.h"
#include "sus/Sigtap.h"
#include "ui_Cad_Servicos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

TCad_Servicos::TCad_Servicos(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui::TCad_Servicos>())
{
    setObjectName(QStringLiteral("Cad_Servicos"));
    setWindowTitle(QStringLiteral("Tabela de Serviços"));
    setProperty("programa", QStringLiteral("Tabela de Serviços"));
    TSGBD& s = *SGBD();
    TabelaHon = new db::Query(s.Fatura, s.TransFatura, this);
    TabelaHon->setObjectName(QStringLiteral("TabelaHon"));
    TabelaHon->setSql(QStringLiteral("SELECT NUMERO, DESCRICAO FROM TABELAHON "
                                     "WHERE DESATIVATAB IS NULL OR DESATIVATAB <> 'N' ORDER BY DESCRICAO"));
    Servicos = new db::Query(s.Fatura, s.TransFatura, this);
    Servicos->setObjectName(QStringLiteral("Servicos"));
    Servicos->setSql(QStringList{QStringLiteral("SELECT CODIGOSERV, GRUPOSUS, A_CODAMB, A_NOME, CH, CO, CHB, A_FILME, A_PORTE, ATIVO"),
                                 QStringLiteral("FROM SERVICOS"), QStringLiteral("WHERE TABELA = :TABELA"),
                                 QStringLiteral("ORDER BY GRUPOSUS, A_CODAMB")});
    DataSource1 = new db::DataSource(Servicos, this);

    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Tabela"), this));
    w_Tabela = new QComboBox(this);
    w_Tabela->setObjectName(QStringLiteral("w_Tabela"));
    w_Tabela->setMinimumWidth(320);
    topo->addWidget(w_Tabela);
    topo->addStretch();
    raiz->addLayout(topo);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabServicos = new QWidget(PageControl1);
    TabServicos->setObjectName(QStringLiteral("TabServicos"));
    GradeServicos = new ui::DBGrid(TabServicos);
    GradeServicos->setObjectName(QStringLiteral("GradeServicos"));
    GradeServicos->setDataSource(DataSource1);
    GradeServicos->setColumns({{QStringLiteral("GRUPOSUS"), QStringLiteral("Grupo"), 45},
                               {QStringLiteral("A_CODAMB"), QStringLiteral("Código"), 90},
                               {QStringLiteral("A_NOME"), QStringLiteral("Procedimento"), 420},
                               {QStringLiteral("CH"), QStringLiteral("CH"), 70},
                               {QStringLiteral("CO"), QStringLiteral("CO"), 70},
                               {QStringLiteral("CHB"), QStringLiteral("CHB"), 60},
                               {QStringLiteral("A_FILME"), QStringLiteral("Filme"), 70},
                               {QStringLiteral("A_PORTE"), QStringLiteral("Porte"), 70},
                               {QStringLiteral("ATIVO"), QStringLiteral("Ativo"), 50}});
    auto* listaLayout = new QVBoxLayout(TabServicos);
    auto* painelLista = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Acentuação"), TabServicos);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Retirar acentuação e duplo espaço"));
    painelLista->addWidget(BitBtn1);
    painelLista->addStretch();
    painelLista->addWidget(new QLabel(QStringLiteral("Ano"), TabServicos));
    ListaAno = new QComboBox(TabServicos);
    ListaAno->setObjectName(QStringLiteral("ListaAno"));
    for (int ano = QDate::currentDate().year() + 1; ano >= 2012; --ano) ListaAno->addItem(QString::number(ano));
    ListaAno->setCurrentText(QString::number(QDate::currentDate().year()));
    painelLista->addWidget(ListaAno);
    BotaoPactuacao = new QPushButton(QStringLiteral("Pactuação"), TabServicos);
    BotaoPactuacao->setObjectName(QStringLiteral("BotaoPactuacao"));
    BotaoPactuacao->setToolTip(QStringLiteral("Impressão dos Relatórios de Pactuação."));
    MenuPactuacao = new QMenu(BotaoPactuacao);
    MenuPactuacao->setObjectName(QStringLiteral("MenuPactuacao"));
    connect(MenuPactuacao->addAction(QStringLiteral("Pactuação Anual")), &QAction::triggered, this,
            ui::guarded([this] { PactuacaoAnualClick(); }));
    connect(MenuPactuacao->addAction(QStringLiteral("Pactuação Semanal")), &QAction::triggered, this,
            ui::guarded([this] { PactuacaoSemanalClick(); }));
    BotaoPactuacao->setMenu(MenuPactuacao);
    painelLista->addWidget(BotaoPactuacao);
    mostraRelatorio = [this](const report::Document& d) { report::preview(d, this); };
    listaLayout->addLayout(painelLista);
    listaLayout->addWidget(GradeServicos);
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    PageControl1->addTab(TabServicos, QStringLiteral("Serviços"));
    TabImportar = new QWidget(PageControl1);
    TabImportar->setObjectName(QStringLiteral("TabImportar"));
    FrImportExcel = new TFrImportExcel(TabImportar);
    FrImportExcel->tabelaAtual = [this] { return tabelaAtual(); };
    (new QVBoxLayout(TabImportar))->addWidget(FrImportExcel);
    PageControl1->addTab(TabImportar, QStringLiteral("Importar Excel"));
    tbAtualizaSUS = new QWidget(PageControl1);
    m_ui->setupUi(tbAtualizaSUS);
    tbAtualizaSUS->setObjectName(QStringLiteral("tbAtualizaSUS"));
    PageControl1->addTab(tbAtualizaSUS, QStringLiteral("Atualiza SUS"));
    raiz->addWidget(PageControl1, 1);
    m_ui->sgTabela->setEditTriggers(QAbstractItemView::AllEditTriggers);
    m_ui->edTabela->setValidator(nullptr);
    connect(m_ui->edTabela, &QLineEdit::textEdited, this, [this](const QString& t) {
        // The name is kept in upper case, as typed.
        const int c = m_ui->edTabela->cursorPosition();
        m_ui->edTabela->setText(t.toUpper());
        m_ui->edTabela->setCursorPosition(c);
    });
    escolheArquivo = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Abrir"), QString(), QStringLiteral("Texto (*.txt);;Todos (*)"));
    };
    connect(m_ui->SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(m_ui->SpeedButton8, &QToolButton::clicked, this, ui::guarded([this] { SpeedButton5Click(); }));
    connect(m_ui->btnImportar, &QPushButton::clicked, this, ui::guarded([this] { btnImportarClick(); }));
    connect(m_ui->SpeedButton9, &QPushButton::clicked, this, ui::guarded([this] { btnImportarClick(); }));
    connect(m_ui->btnCriaTabela, &QPushButton::clicked, this, ui::guarded([this] { btnCriaTabelaClick(); }));
    connect(m_ui->SpeedButton10, &QPushButton::clicked, this, ui::guarded([this] { SpeedButton10Click(); }));
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("Importacao de ..."))->setEnabled(false);
    PopupMenu1->addSeparator();
    const std::pair<const char*, const char*> itens[] = {{"Grupo", "ImportaGrupo"},
                                                         {"SubGrupo", "ImportaSubGrupo"},
                                                         {"Procedimento Registro", nullptr},
                                                         {"CBO", "ImportaOcupacao"},
                                                         {"CBO x Procedimento", "ImportaProcedimentoOcupacao"},
                                                         {"Forma de Organização", "ImportaFormaOrganizacao"}};
    for (const auto& [texto, metodo] : itens) {
        QAction* a = PopupMenu1->addAction(QString::fromUtf8(texto));
        const QString m = metodo ? QLatin1String(metodo) : QString();
        connect(a, &QAction::triggered, this, ui::guarded([this, m] { m.isEmpty() ? ProcedimentoRegistro1Click() : importaSozinho(m); }));
    }
    m_ui->btnImportar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->btnImportar, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(m_ui->btnImportar->mapToGlobal(p)); });

    recarregaTabelas();
    connect(w_Tabela, &QComboBox::currentIndexChanged, this, ui::guarded([this] {
                if (w_Tabela->currentIndex() >= 0) mostraTabela(w_Tabela->currentData().toInt());
            }));
    connect(PageControl1, &QTabWidget::currentChanged, this, ui::guarded([this] { PageControl1Change(); }));
    if (w_Tabela->count() > 0) mostraTabela(w_Tabela->itemData(0).toInt());
}

TCad_Servicos::~TCad_Servicos() = default;

QVariant TCad_Servicos::tabelaAtual() const
{
    return w_Tabela->currentIndex() >= 0 ? w_Tabela->currentData() : QVariant();
}

void TCad_Servicos::mostraTabela(int numero)
{
    const int i = w_Tabela->findData(numero);
    if (i >= 0 && i != w_Tabela->currentIndex()) {
        w_Tabela->setCurrentIndex(i);  // comes back here through the signal
        return;
    }
    Servicos->close();
    Servicos->setParam(QStringLiteral("TABELA"), numero);
    Servicos->open();
}

void TCad_Servicos::recarregaTabelas()
{
    const QVariant atual = tabelaAtual(), origem = m_ui->DBLookupComboBox3->currentData();
    const QSignalBlocker bloqueio(w_Tabela);
    w_Tabela->clear();
    m_ui->DBLookupComboBox3->clear();
    TabelaHon->close();
    TabelaHon->open();
    for (TabelaHon->first(); !TabelaHon->eof(); TabelaHon->next()) {
        const int numero = TabelaHon->fieldByName(QLatin1String("NUMERO"))->asInteger();
        const QString descricao = TabelaHon->fieldByName(QLatin1String("DESCRICAO"))->asString();
        w_Tabela->addItem(QStringLiteral("%1 - %2").arg(numero).arg(descricao), numero);
        m_ui->DBLookupComboBox3->addItem(descricao, numero);
    }
    if (atual.isValid()) w_Tabela->setCurrentIndex(std::max(0, w_Tabela->findData(atual)));
    if (origem.isValid()) m_ui->DBLookupComboBox3->setCurrentIndex(std::max(0, m_ui->DBLookupComboBox3->findData(origem)));
}

void TCad_Servicos::mostraPrevia(const sigtap::Previa& p)
{
    QTableWidget* g = m_ui->sgTabela;
    g->clear();
    g->setColumnCount(p.titulos.size());
    g->setRowCount(p.linhas.size());
    g->setHorizontalHeaderLabels(p.titulos);
    m_ui->Progresso->setRange(0, std::max<qsizetype>(1, p.linhas.size()));
    for (int i = 0; i < p.linhas.size(); ++i) {
        const QStringList& r = p.linhas.at(i);
        for (int c = 0; c < r.size() && c < p.titulos.size(); ++c) g->setItem(i, c, new QTableWidgetItem(r.at(c)));
    }
    m_ui->Progresso->setValue(static_cast<int>(p.linhas.size()));
}

void TCad_Servicos::SpeedButton5Click()
{
    const QString nome = escolheArquivo ? escolheArquivo() : QString();
    if (m_ui->PageControlArquivo->currentWidget() == m_ui->tabCompatibilidade)
        m_ui->edArquivoCompatibilidade->setText(nome);
    else
        m_ui->edArquivo->setText(nome);
}

void TCad_Servicos::btnImportarClick()
{
    if (m_ui->PageControlArquivo->currentWidget() == m_ui->tabCompatibilidade) {
        const QString arquivo = m_ui->edArquivoCompatibilidade->text();
        if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
            ui::showMessage(ui::MsgKind::Error, QStringLiteral("Arquivo de processamento não encontrado"), ui::Buttons::Ok,
                            QStringLiteral("Arquivo não existe"));
            return;
        }
        try {
            mostraPrevia(sigtap::previaCompatibilidade(
                sigtap::leArquivo(QFileInfo(arquivo).dir().filePath(QStringLiteral("rl_procedimento_compativel.txt")))));
        } catch (const sigtap::Falha& f) {
            ui::error(f.texto());
            return;
        }
        ui::showMessage(ui::MsgKind::Information, QStringLiteral("Processamento realizada com sucesso"), ui::Buttons::Ok,
                        QStringLiteral("Final do processamento"));
        return;
    }
    const QString arquivo = m_ui->edArquivo->text();
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo)) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Arquivo de importação não encontrado"), ui::Buttons::Ok,
                        QStringLiteral("Arquivo não existe"));
        return;
    }
    sigtap::Previa p;
    try {
        p = sigtap::previaProcedimentos(sigtap::leArquivo(QFileInfo(arquivo).dir().filePath(QStringLiteral("tb_procedimento.txt"))));
    } catch (const sigtap::Falha& f) {
        ui::error(f.texto());
        return;
    }
    mostraPrevia(p);
    for (const QString& e : p.erros) ui::information(e);
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso"), ui::Buttons::Ok,
                    QStringLiteral("Final da Importação"));
    m_ui->btnCriaTabela->setEnabled(true);
}

void TCad_Servicos::btnCriaTabelaClick()
{
    ExigeDireito(this, "INCLUIR");
    const QString nome = m_ui->edTabela->text();
    if (nome.trimmed().isEmpty()) {
        ui::showMessage(ui::MsgKind::Error, QStringLiteral("Primeiro digite o nome da tabela a ser criada"), ui::Buttons::Ok,
                        QStringLiteral("Nome não digitado"));
        m_ui->edTabela->setFocus();
        return;
    }
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja realmente criar a tabela %1?").arg(nome), ui::Buttons::YesNo,
                        QStringLiteral("Confirmação de criação")) != ui::Answer::Yes)
        return;
    sigtap::Pedido pedido;
    pedido.pasta = QFileInfo(m_ui->edArquivo->text()).dir().path();
    pedido.nome = nome;
    pedido.origem = m_ui->DBLookupComboBox3->currentData().toInt();
    pedido.usuario = Dados() ? regrascadastro::usuarioLogado(*Dados()) : 0;
    sigtap::Acompanha a;
    a.arquivo = [this](const QString& f) { m_ui->lbStatusImport->setText(QStringLiteral("Arquivo: ") + f); };
    a.rotulo = [this](const QString& r) { m_ui->w_LabelNome->setText(r); };
    a.passo = [this](int linha, int total) {
        m_ui->Progresso->setRange(0, std::max(1, total));
        m_ui->Progresso->setValue(linha);
        if (linha % 50 == 0 || linha == total) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    a.previa = [this](const sigtap::Previa& p) { mostraPrevia(p); };
    m_ui->lbStatusImport->clear();
    m_ui->lbStatusImport->setVisible(true);
    m_ui->btnCriaTabela->setEnabled(false);
    tbAtualizaSUS->setEnabled(false);
    int tabela = 0;
    try {
        tabela = sigtap::criaTabela(*SGBD()->TransFatura, pedido, a);
    } catch (const sigtap::Falha& f) {
        tbAtualizaSUS->setEnabled(true);
        m_ui->lbStatusImport->clear();
        m_ui->lbStatusImport->setVisible(false);
        const bool nomeTomado = f.texto().startsWith(QLatin1String("A tabela "));
        ui::showMessage(ui::MsgKind::Error, nomeTomado ? f.texto() : f.texto() + QStringLiteral("\r\rNada foi gravado."), ui::Buttons::Ok,
                        nomeTomado ? QStringLiteral("Nome duplicado") : QStringLiteral("Erro na importação"));
        // The name can be fixed and the table created again.
        m_ui->btnCriaTabela->setEnabled(true);
        return;
    } catch (...) {
        tbAtualizaSUS->setEnabled(true);
        m_ui->lbStatusImport->setVisible(false);
        m_ui->btnCriaTabela->setEnabled(true);
        throw;
    }
    tbAtualizaSUS->setEnabled(true);
    TabelaServIns = tabela;
    recarregaTabelas();
    mostraTabela(tabela);
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Processo de importação concluido"), ui::Buttons::Ok,
                    QStringLiteral("Final da importação"));
    m_ui->lbStatusImport->clear();
    m_ui->lbStatusImport->setVisible(false);
}

void TCad_Servicos::importaSozinho(const QString& metodo)
{
    ExigeDireito(this, "INCLUIR");
    const bool limpa = m_limpaRegistros;
    m_limpaRegistros = false;
    const sigtap::Leitor& l = sigtap::leitor(metodo);
    sigtap::Acompanha a;
    a.arquivo = [this](const QString& f) { m_ui->lbStatusImport->setText(QStringLiteral("Arquivo: ") + f); };
    a.passo = [this](int linha, int total) {
        m_ui->Progresso->setRange(0, std::max(1, total));
        m_ui->Progresso->setValue(linha);
    };
    a.previa = [this](const sigtap::Previa& p) { mostraPrevia(p); };
    try {
        sigtap::importaLeitor(*SGBD()->TransFatura, QFileInfo(m_ui->edArquivo->text()).dir().path(), l, TabelaServIns, a, limpa);
    } catch (const sigtap::Falha& f) {
        ui::error(f.texto() + QStringLiteral("\r\rNada foi gravado."));
        return;
    }
    m_ui->w_LabelNome->setText(QLatin1String(l.rotulo));
}

void TCad_Servicos::ProcedimentoRegistro1Click()
{
    ExigeDireito(this, "INCLUIR");
    m_limpaRegistros = ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Deseja Manter Registro anteriores?"), ui::Buttons::YesNo) ==
                       ui::Answer::No;
    importaSozinho(QStringLiteral("ImportaProcedimentoRegistro"));
}

void TCad_Servicos::SpeedButton10Click()
{
    ExigeDireito(this, "INCLUIR");
    if (ui::showMessage(ui::MsgKind::Confirmation, QStringLiteral("Tem certeza que deseja importar o arquivo selecionado?"),
                        ui::Buttons::YesNo) != ui::Answer::Yes)
        return;
    QList<QStringList> linhas;
    QTableWidget* g = m_ui->sgTabela;
    for (int i = 0; i < g->rowCount(); ++i) {
        QStringList r;
        for (int c = 0; c < 7; ++c) r << (g->item(i, c) ? g->item(i, c)->text().trimmed() : QString());
        linhas << r;
    }
    const QString legenda = m_ui->SpeedButton10->text();
    try {
        sigtap::importaCompatibilidade(*SGBD()->TransFatura, linhas, [this](const QString& codigo) { m_ui->SpeedButton10->setText(codigo); });
    } catch (const sigtap::Falha& f) {
        m_ui->SpeedButton10->setText(legenda);
        ui::error(f.texto() + QStringLiteral("\r\rNada foi gravado."));
        return;
    }
    m_ui->SpeedButton10->setText(legenda);
    ui::showMessage(ui::MsgKind::Information, QStringLiteral("Importação realizada com sucesso."), ui::Buttons::Ok);
}

void TCad_Servicos::BitBtn1Click()
{
    ExigeDireito(this, "ALTERAR");
    if (!tabelaAtual().isValid() || !Servicos->active() || Servicos->isEmpty()) return;
    const std::optional<QString> d =
        ui::inputBox(QStringLiteral("Número de Decimais para Arredondamento da Tabela:"), QStringLiteral("Quant. de Digitos"), QStringLiteral("2"));
    if (!d) return;
    const std::optional<int> casas = limpeza::casasDecimais(*d);
    if (!casas) {
        ui::warning(QStringLiteral("Números possiveis de 0 até 4"));
        return;
    }
    const int tabela = tabelaAtual().toInt();
    db::Query padrao(SGBD()->Fatura, SGBD()->TransFatura);
    padrao.setSql(QStringLiteral("SELECT PADRAO FROM TABELAHON WHERE NUMERO = :T"));
    padrao.setParam(QStringLiteral("T"), tabela);
    padrao.open();
    const bool sus = !padrao.eof() && padrao.field(0)->asString().trimmed() == u"8";
    padrao.close();
    QString competencia;
    if (sus) {
        const QDate hoje = QDate::currentDate();
        const QString padraoComp = QStringLiteral("%1/%2").arg(hoje.month(), 2, 10, QLatin1Char('0')).arg(hoje.year());
        // A cancelled box keeps the current month.
        competencia = ui::inputBox(QStringLiteral("Competência:"), QStringLiteral("Formato:mm/aaaa"), padraoComp).value_or(padraoComp);
    }
    const int atual = Servicos->fieldByName(QLatin1String("CODIGOSERV"))->asInteger();
    bool falhou = false;
    try {
        limpeza::executa(*SGBD()->TransFatura, tabela, atual, *casas, competencia);
    } catch (const std::exception&) {
        falhou = true;
    }
    mostraTabela(tabela);
    if (falhou) {
        // The walk was undone: the list stays on the service it started from.
        Servicos->locate(QStringLiteral("CODIGOSERV"), {atual});
        ui::warning(QStringLiteral("Erro na Atualização de Dados"));
        return;
    }
    Servicos->last();
}

void TCad_Servicos::PactuacaoAnualClick()
{
    const report::Document d = TRelPactuacao::Documento(ListaAno->currentText().toInt());
    if (!d.pages.empty() && mostraRelatorio) mostraRelatorio(d);
}

void TCad_Servicos::PactuacaoSemanalClick()
{
    // The date dialog of the inpatient lists prints the weekly report; an
    // installation without it has nothing to show.
    const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TDataSimples"));
    if (!cria) return;
    std::unique_ptr<QWidget> w(cria());
    auto* d = qobject_cast<QDialog*>(w.get());
    if (!d) return;
    d->setParent(this, Qt::Dialog);
    d->setWindowTitle(QStringLiteral("Pactuação"));
    d->exec();
}

void TCad_Servicos::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabImportar) {
        FrImportExcel->x_Linhas->setText(QStringLiteral("5000"));
        FrImportExcel->SpeedButton4Click();
    } else if (PageControl1->currentWidget() == TabServicos && tabelaAtual().isValid()) {
        // What an import added shows at once.
        mostraTabela(tabelaAtual().toInt());
    }
}
