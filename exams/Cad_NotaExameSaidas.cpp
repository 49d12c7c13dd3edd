// The exam orders window: the bottom panel (print the request in copies or
// the specialist evaluation, send, the signed PDF) and the laboratory's file
// of the grids' popup menu. An order is marked printed or sent only once the
// sheet went out (printed, previewed or written as the record's PDF): a
// print that fails leaves it open, with one message.
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "clinical_documents/AssinaturaNuvem.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/Acessos.h"
#include "data/CamposRegra.h"
#include "data/DadosEmpresa.h"
#include "data/Parametros.h"
#include "data/Programas.h"
#include "data/U_SGBD.h"
#include "inpatient/RegistroInternacao.h"
#include "exams/Cad_NotaExame.h"
#include "exams/Ficha_ExamesInt.h"
#include "exams/MatMedNotaExame.h"
#include "exams/SaidasNotaExame.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_NotaExame.h"

namespace {

bool saidaMostraPadrao(const report::Document& doc, bool direto, int copias, QString* erro)
{
    if (!direto) {
        report::preview(doc);
        return true;
    }
    report::PrintOptions opcoes;
    opcoes.copies = copias;
    return report::print(doc, opcoes, erro);
}

// The professional's picture of the image bank: the first of the names.
QImage saidaAssinatura(const QString& medico, std::initializer_list<const char*> nomes)
{
    for (const char* n : nomes) {
        const QImage i = receita::imagemBanco(QStringLiteral("medicos") + medico, QLatin1String(n));
        if (!i.isNull()) return i;
    }
    return {};
}

}  // namespace

void TCad_NotaExame::montaSaidas()
{
    mostraImpressao = saidaMostraPadrao;
    abrePaginaAssinatura = [](const QString& nome) { AbrePaginaAssinatura(nome); };

    auto* linha = new QHBoxLayout;
    linha->setContentsMargins(0, 0, 0, 0);
    const auto botao = [this, linha](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, m_ui->TabDados);
        b->setObjectName(QLatin1String(nome));
        b->setAutoDefault(false);
        b->setToolTip(dica);
        linha->addWidget(b);
        return b;
    };
    // The hint says where the order goes, then what sending it does.
    BitBtn4 = botao("BitBtn4", QStringLiteral("Enviar"),
                    QStringLiteral("Enviar para o Laboratório\nEnviar a Solicitação para o setor de diagnostico"));
    BitBtn1 = botao("BitBtn1", QStringLiteral("Imprimir"), QStringLiteral("Imprimir a Solicitação (Ctrl+I)"));
    CheckBox1 = new QCheckBox(QStringLiteral("Direto p/ Impressora"), m_ui->TabDados);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    linha->addWidget(CheckBox1);
    BitBtn2 = botao("BitBtn2", QStringLiteral("Avaliação de Especialista"), QStringLiteral("Imprimir a Avaliação de Especialista"));
    BotaoAssinaturaAvancada = botao("BotaoAssinaturaAvancada", QStringLiteral("Assinatura Avançada"),
                                    QStringLiteral("Gerar o PDF da Solicitação no prontuário e abrir a página de assinatura"));
    linha->addStretch(1);
    m_ui->lay17->addLayout(linha);

    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { ActImprimirExecute(); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { BitBtn2Click(); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { BitBtn4Click(); }));
    connect(BotaoAssinaturaAvancada, &QPushButton::clicked, this, ui::guarded([this] { BotaoAssinaturaAvancadaClick(); }));
    auto* ctrlI = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_I), this);
    ctrlI->setContext(Qt::WidgetWithChildrenShortcut);
    connect(ctrlI, &QShortcut::activated, this, ui::guarded([this] {
                if (BitBtn1->isEnabled() && BitBtn1->isVisible()) BitBtn1->click();
            }));

    // The popup menu of both grids exports the order shown on "Dados".
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* xml = PopupMenu1->addAction(QStringLiteral("Exportação XML"));
    xml->setObjectName(QStringLiteral("ExportaoXML1"));
    connect(xml, &QAction::triggered, this, ui::guarded([this] { ExportaoXML1Click(); }));
    for (ui::DBGrid* g : {m_ui->DBGrid3, m_ui->DBGrid5}) {
        g->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(g, &QWidget::customContextMenuRequested, this, [this, g](const QPoint& p) { PopupMenu1->popup(g->viewport()->mapToGlobal(p)); });
    }
    connect(DataSource, &db::DataSource::stateChanged, this, [this] { saidasMudaram(); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { saidasMudaram(); });
    saidasMudaram();

    if (!SGBD()->Almoxa) return;
    TMatMedNotaExame::Ordem ordem;
    ordem.nota = [this] { return numeroAtual(); };
    ordem.atendimento = [this] { return atendimento(); };
    ordem.tratamento = [this] { return registro::temLinha(Exames1) ? regra::tx(Exames1, "TRATAMENTO").toInt() : 0; };
    ordem.travas = [this] { travasCabecalho(false); };
    ordem.editando = [this] { return editandoCabecalho(); };
    ordem.grava = [this] { ActGravarExecute(); };
    ordem.cabecalho = DataSource;
    MatMed = new TMatMedNotaExame(ordem, m_ui->PageControl1);
    MatMed->direto = [this] { return CheckBox1->isChecked(); };
    m_ui->PageControl1->addTab(MatMed, QStringLiteral("Mat/Med"));
    const auto reabre = [this] {
        if (m_ui->PageControl1->currentWidget() == MatMed) ui::runGuarded([this] { MatMed->Reabre(); });
    };
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, reabre);
    connect(DataSource, &db::DataSource::recordChanged, this, reabre);
}

void TCad_NotaExame::saidasMudaram()
{
    // The prints read the order as stored: only while browsing.
    const bool nav = !editandoCabecalho();
    if (BitBtn1 && m_tagImprimir == 0) BitBtn1->setEnabled(nav);
    if (BitBtn2) BitBtn2->setEnabled(nav);
    // Cloud signing is there only where the installation has a client of the
    // signing service (read again as the order shown changes).
    if (BotaoAssinaturaAvancada) BotaoAssinaturaAvancada->setEnabled(!LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty());
}

bool TCad_NotaExame::itemPendenteGravado()
{
    if (Exames2->active() && Exames2->state() == db::State::Insert && !regra::tx(Exames2, "CODIGOAMB").isEmpty()) Exames2->post();
    return true;
}

void TCad_NotaExame::marcaEnviado()
{
    const qint64 nota = numeroAtual();
    if (nota <= 0 || notaexame::situacao(nota).impresso) return;
    // What refuses an edit of the order refuses the mark (a collected item, an imported order).
    travasCabecalho(false);
    notaexame::marcaImpresso(nota);
    VaiPara(nota);
}

bool TCad_NotaExame::imprimeFicha(bool avaliacao, bool pdf)
{
    const qint64 nota = numeroAtual();
    if (nota <= 0) return false;
    itemPendenteGravado();
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM EXAMES2 WHERE A_NOTAMED = :N"));
        q.setParam(QStringLiteral("N"), nota);
        q.open();
        if (q.field(0)->asInteger() == 0) {
            ui::warning(QStringLiteral("Solicitação sem nenhum Item Exame\rImpossivel Imprimir"));
            return false;
        }
    }
    // The rights and the locks first: a sheet that may not be marked is not
    // printed either. Printing an order sends it, so it asks what "Enviar"
    // asks; an order sent already prints for whoever may look at it.
    const notaexame::Situacao antes = notaexame::situacao(nota);
    if (!antes.impresso) {
        ExigeDireito(this, "ALTERAR");
        travasCabecalho(false);
    }

    const QString medico = regra::tx(Exames1, "A_MEDICOS");
    const int copias = fichaexames::copias(xNumCopiaSolExames);
    // The forms hold the queries their report reads while it is laid out.
    TFicha_ExamesInt ficha;
    TFicha_ExamesInt2 avaliacaoFicha;
    std::unique_ptr<report::Report> relatorio;
    if (avaliacao) {
        avaliacaoFicha.Nota = nota;
        avaliacaoFicha.Copias = copias;
        if (LeParametro(QStringLiteral("PrescricaoDigital")).trimmed() == QLatin1String("S"))
            avaliacaoFicha.Assinatura = saidaAssinatura(medico, {"RUBRICA"});
        relatorio = avaliacaoFicha.monta();
    } else {
        ficha.Nota = nota;
        ficha.Copias = copias;
        QString tabCbhpm;
        {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT CV.TABCBHPM FROM CPS1 C INNER JOIN CONVENIO CV ON (CV.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :C"));
            q.setParam(QStringLiteral("C"), atendimento());
            q.open();
            if (!q.isEmpty() && !q.field(0)->isNull()) tabCbhpm = q.field(0)->asString();
        }
        ficha.Grupo = fichaexames::agrupamento(regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA"), tabCbhpm);
        ficha.Assinatura = saidaAssinatura(medico, {"RUBRICA", "ASSINATURA"});
        relatorio = ficha.monta();
    }
    const report::Document doc = relatorio->layout();

    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{BitBtn1};
    BitBtn1->setEnabled(false);

    if (pdf) {
        // The record's copy: the record folder of the order's attendance.
        const QString cps = QString::number(atendimento());
        const QString pasta = PastaProntuario(atendimento());
        if (pasta.isEmpty()) return false;
        const QString arquivo =
            QDir(pasta).filePath(QStringLiteral("prontuario_") + cps + QStringLiteral("/intercorrencia_") + QString::number(nota) + QStringLiteral(".pdf"));
        const QString assinados = LeParametro(QStringLiteral("pasta_prontuario_assinado")).trimmed();
        if (!assinados.isEmpty()) QDir().mkpath(QDir(assinados).filePath(QStringLiteral("prontuario_") + cps));
        QString erro;
        if (!report::exportPdf(doc, arquivo, &erro)) {
            ui::error(QStringLiteral("Não foi possível gravar o PDF da solicitação.\r") + arquivo + QLatin1Char('\r') + erro);
            return false;
        }
    }
    QString erro;
    if (!mostraImpressao(doc, CheckBox1->isChecked(), copias, &erro)) {
        ui::error(QStringLiteral("Não foi possível imprimir a solicitação; ela continua aberta.\r") + erro);
        return false;
    }
    if (!antes.impresso) marcaEnviado();
    return true;
}

void TCad_NotaExame::ActImprimirExecute() { imprimeFicha(false, m_tagImprimir == 7); }

void TCad_NotaExame::BitBtn2Click() { imprimeFicha(true, false); }

void TCad_NotaExame::BitBtn4Click()
{
    BitBtn4->setEnabled(false);
    struct Reativa {
        QPushButton* b;
        ~Reativa() { b->setEnabled(true); }
    } reativa{BitBtn4};
    // Sending marks the order and releases it to the sector; one being
    // written is saved first, with the checks of its save.
    ExigeDireito(this, "ALTERAR");
    itemPendenteGravado();
    if (editandoCabecalho()) ActGravarExecute();
    if (editandoCabecalho()) return;
    const qint64 nota = numeroAtual();
    if (nota <= 0) {
        ui::information(QStringLiteral("Não há solicitação para enviar."));
        return;
    }
    if (notaexame::situacao(nota).impresso) return;
    marcaEnviado();
    // Nothing is transmitted: the flag releases the order to the sector.
    if (notaexame::situacao(nota).impresso)
        ui::information(QStringLiteral("Solicitação liberada para o setor de diagnóstico (marcada como ENVIADO)."));
}

void TCad_NotaExame::BotaoAssinaturaAvancadaClick()
{
    if (LeParametro(QStringLiteral("SafeID_client_id")).trimmed().isEmpty()) return;
    const qint64 nota = numeroAtual();
    if (nota <= 0) return;
    m_tagImprimir = 7;
    bool saiu = false;
    try {
        saiu = imprimeFicha(false, true);
    } catch (...) {
        m_tagImprimir = 0;
        throw;
    }
    m_tagImprimir = 0;
    if (saiu)
        abrePaginaAssinatura(QStringLiteral("\\prontuario_") + QString::number(atendimento()) + QStringLiteral("\\intercorrencia_") +
                             QString::number(nota));
}

void TCad_NotaExame::ExportaoXML1Click()
{
    const qint64 nota = numeroAtual();
    notaexame::PedidoLaboratorio p = notaexame::pedidoLaboratorio(nota);
    // The items in the grid's order; the grid then stands where it stood.
    if (nota > 0 && Exames2->active()) {
        const QVariant atual = registro::temLinha(Exames2) ? Exames2->fieldByName(QStringLiteral("SEQUENCIA"))->value() : QVariant();
        Exames2->disableControls();
        for (Exames2->first(); !Exames2->eof(); Exames2->next()) {
            notaexame::ItemLaboratorio it;
            it.lab = regra::tx(Exames2, "LAB");
            const db::Field* coleta = Exames2->fieldByName(QStringLiteral("A_DATA1"));
            if (!coleta->isNull()) it.coleta = coleta->asDateTime();
            p.itens << it;
        }
        if (atual.isValid()) Exames2->locate(QStringLiteral("SEQUENCIA"), {atual});
        Exames2->enableControls();
    }
    const QString caminho = QDir(notaexame::pastaLaboratorio()).filePath(notaexame::nomeArquivoLaboratorio(nota, p.dataHora));
    QString erro;
    if (!notaexame::gravaArquivoLaboratorio(caminho, notaexame::xmlLaboratorio(p, QDateTime::currentDateTime()), &erro)) {
        ui::error(QStringLiteral("Não foi possível gravar o arquivo XML.\r") + caminho + QLatin1Char('\r') + erro);
        return;
    }
    ui::information(QStringLiteral("Arquivo XML gerado com sucesso!"));
}
