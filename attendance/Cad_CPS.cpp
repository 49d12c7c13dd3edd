#include "attendance/Cad_CPS.h"
#include "attendance/Cad_APAC.h"
#include "attendance/AutoriaConta.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/Cad_CPSEtiquetas.h"
#include "attendance/Cad_CPSFormularios.h"
#include "attendance/Cad_CPSCapaInter.h"
#include "attendance/Cad_CPSPapeisInternacao.h"
#include "attendance/Cad_CPSImpressosProf.h"
#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioProf.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "attendance/Cad_CPSWebServices.h"
#include "attendance/Cad_CPSSolExame.h"
#include "attendance/ContaImpressoes.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>
#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtGui/QShowEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSizePolicy>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>
#include <algorithm>

#include "attendance/Cad_CPSAuditoria.h"
#include "attendance/Cad_CPSInternamento.h"
#include "attendance/Cad_CPSInterno.h"
#include "attendance/ContaInternacao.h"
#include "attendance/ContaInternacaoRotinas.h"
#include "attendance/EstadoCPS.h"
#include "attendance/FDeletados_CPSINT.h"
#include "attendance/InfoInternaMulher.h"
#include "attendance/ConverteTabela.h"
#include "attendance/ContaAmbSelecionaveis.h"
#include "attendance/DrenarExames.h"
#include "attendance/TransfereItens.h"
#include "billing_reports/Janelas.h"
#include "data/Acessos.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/DadosProntuario.h"
#include "data/Navegacao.h"
#include "data/Parametros.h"
#include "data/UtilJanelas.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/RegrasCadastro.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Database.h"
#include "platform/os/IniFile.h"
#include "platform/os/Log.h"
#include "platform/report/Band.h"
#include "platform/report/Document.h"
#include "platform/report/Page.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/text/Rtf.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ComboWidth.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/KeptPlace.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/PageScroll.h"
#include "platform/ui/Messages.h"
#include "attendance/Cad_CPSForm.h"
#include "platform/ui/WindowRegistry.h"
#include "ui_Cad_CPS.h"

namespace {

// The AIH frame on the page "SUS - AIH" (sus/, built through the window
// registry like the other public-system windows): it loads the attendance's
// AIHs each time the page shows. Without it the page keeps its label.
void cadCpsPoeFrameAIH(Ui::TCad_CPS& f)
{
    const ui::WindowRegistry::Factory cria = ui::windowRegistry().factory(QStringLiteral("TFrLancaAIH"));
    if (!cria) return;
    QWidget* frame = cria();
    frame->setParent(f.tsAIH);
    f.lay_tsAIH->insertWidget(0, frame, 1);
    f.LabelAIH->hide();
    f.sp5->changeSize(0, 0);
    QObject::connect(f.PageControl2, &QTabWidget::currentChanged, frame, [&f, frame](int) {
        if (f.PageControl2->currentWidget() == f.tsAIH)
            ui::runGuarded([frame] { QMetaObject::invokeMethod(frame, "CarregaAIH", Q_ARG(double, 0)); });
    });
}

// What QLayout::activate forgets first: the sizes every item of the layout
// and of the boxes nested in it keeps. A control shown or hidden drops only
// those of the panel's own layout; a box nested in it would still give the
// panel above the size it had before the row.
void cadCpsEsqueceMedidas(QLayoutItem* item)
{
    item->invalidate();
    if (QLayout* l = item->layout())
        for (int i = 0; QLayoutItem* filho = l->itemAt(i); ++i) cadCpsEsqueceMedidas(filho);
}

// At 1366x768 the header leaves the pages little height. The pages scroll
// when the screen is short: the header above them, their tabs and the
// record buttons below stay in sight. The outpatient and inpatient accounts
// do not scroll: their grids take the page's free height, so the item
// buttons and the totals under them are always in sight. The header gives back the
// rows it can: the marketing and AIH filter boxes go beside the header's
// buttons, the print check box beside the navigation.
void cadCpsArrumaParaTelaBaixa(Ui::TCad_CPS& f)
{
    for (int i = 0; i < f.PageControl1->count(); ++i)
        if (f.PageControl1->widget(i) != f.Tela1 && f.PageControl1->widget(i) != f.Tela3) ui::scrollPage(f.PageControl1->widget(i));
    // The AIH page does not scroll as a whole: the frame on it keeps its
    // buttons in sight and scrolls its own pages.
    if (auto* conta = qobject_cast<QBoxLayout*>(f.Tela1->layout())) conta->setStretchFactor(f.PageControl2, 1);
    // The pages take the height the header and the record buttons leave.
    if (auto* janela = qobject_cast<QBoxLayout*>(f.PanelMeio->parentWidget()->layout())) {
        for (int i = 0; i < janela->count(); ++i)
            if (QWidget* w = janela->itemAt(i)->widget()) janela->setStretchFactor(w, w == f.PanelMeio ? 1 : 0);
        for (QWidget* w : {static_cast<QWidget*>(f.PanelTop), static_cast<QWidget*>(f.PanelBottom)})
            w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        // The header takes the lines its long names wrap on (its height for
        // its width), which its size hint, asked without a width, does not
        // know of; the stretch above keeps any other height for the pages.
        f.PanelCPS1->setSizePolicy(f.PanelCPS1->sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    }
    // What the panel under the header holds beyond its rows stays at its foot.
    if (auto* abaixo = qobject_cast<QBoxLayout*>(f.PanelCPS1->layout())) abaixo->addStretch(1);
    // The header's rows sit close together, as dense as the fields allow.
    for (QWidget* painel : {static_cast<QWidget*>(f.PanelTop), static_cast<QWidget*>(f.PanelCPS1), static_cast<QWidget*>(f.PanelBottom)}) {
        QList<QLayout*> layouts = painel->findChildren<QLayout*>();
        if (painel->layout()) layouts << painel->layout();
        for (QLayout* l : layouts) {
            QMargins m = l->contentsMargins();
            m.setTop(std::min(m.top(), 2));
            m.setBottom(std::min(m.bottom(), 2));
            l->setContentsMargins(m);
            if (auto* g = qobject_cast<QGridLayout*>(l)) g->setVerticalSpacing(std::min(g->verticalSpacing(), 2));
            else if (auto* b = qobject_cast<QVBoxLayout*>(l)) b->setSpacing(std::min(b->spacing(), 2));
        }
    }
    // Its tabs and the grid's titles at least, whatever page it shows.
    f.PageControl2->setMinimumHeight(3 * (f.PageControl2->fontMetrics().height() + 8));
    // The bars' buttons fit the width of the screen; a narrower window cuts
    // them rather than growing past it.
    for (QWidget* barra : {static_cast<QWidget*>(f.PanelAtalhos), static_cast<QWidget*>(f.PanelTotais)})
        barra->setSizePolicy(QSizePolicy::Ignored, barra->sizePolicy().verticalPolicy());
    for (QWidget* grade : {static_cast<QWidget*>(f.GridProcedimento), static_cast<QWidget*>(f.GridMatMed)}) {
        // Its titles at least; the rest is the page's.
        grade->setMinimumHeight(grade->fontMetrics().height() + 8);
        grade->setSizePolicy(grade->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }
    auto* grade25 = qobject_cast<QGridLayout*>(f.Panel25->layout());
    auto* acoes = f.Panel25->findChild<QBoxLayout*>(QStringLiteral("lay_P25Acoes"));
    auto* paineis = f.Panel25->findChild<QBoxLayout*>(QStringLiteral("lay_P25Paineis"));
    if (grade25 && acoes && paineis && acoes->count() > 0) {
        grade25->removeItem(paineis);
        for (QWidget* w : {static_cast<QWidget*>(f.PanelMarqueting), static_cast<QWidget*>(f.PanelFILTROAIH)}) {
            paineis->removeWidget(w);
            acoes->insertWidget(acoes->count() - 1, w);
        }
        // The card terminal (insurers of kinds 2 and 18) beside the
        // marketing box: at the end of the risk classification's row it
        // took the window past the screen's width.
        if (auto* grupos = f.Panel12->findChild<QBoxLayout*>(QStringLiteral("lay_P12Grupos"))) {
            grupos->removeWidget(f.PanelMaquineta);
            acoes->insertWidget(acoes->indexOf(f.PanelMarqueting) + 1, f.PanelMaquineta);
        }
        // The line of buttons is one widget of the grid: a row that hides or
        // shows the fields above it moves that widget, not each button. Its
        // box keeps the spacing and margins it had nested in the grid (as a
        // widget's own layout it would take the style's). Label83 shows on
        // every row: the line is never empty, so unlike an empty box it
        // never has to give up its row and the spacing above it.
        const int espaco = acoes->spacing();
        const QMargins margens = acoes->contentsMargins();
        int linha = 0, coluna = 0, linhas = 1, colunas = 1;
        grade25->getItemPosition(grade25->indexOf(acoes), &linha, &coluna, &linhas, &colunas);
        grade25->removeItem(acoes);
        acoes->setParent(nullptr);
        auto* botoes = new QWidget(f.Panel25);
        botoes->setObjectName(QStringLiteral("P25Acoes"));
        botoes->setLayout(acoes);
        acoes->setSpacing(espaco);
        acoes->setContentsMargins(margens);
        grade25->addWidget(botoes, linha, coluna, linhas, colunas);
    }
    if (auto* base = qobject_cast<QGridLayout*>(f.PanelBottom->layout())) {
        base->removeWidget(f.CheckBox1);
        base->removeWidget(f.BitBtn30);
        base->addWidget(f.CheckBox1, 0, 10);
        base->addWidget(f.BitBtn30, 1, 10);
    }
}

// Controls of the header and of the record buttons that keep their place
// when a row hides them. Each shows beside all the others of its row on
// some attendance (an invoiced admission on a private insurer), so the room
// they keep is room those rows need anyway: the window grows no wider, and
// a move that shows or hides them lays no panel out.
bool cadCpsGuardaLugar(const QWidget* w)
{
    static const QStringList nomes{QStringLiteral("SpeedButtonGuia"), QStringLiteral("ImagemEnviado"), QStringLiteral("w_NumFatura"),
                                   QStringLiteral("GrupoGravidade"),  QStringLiteral("w_grupoSUS"),    QStringLiteral("w_Recibo"),
                                   QStringLiteral("CheckBox11"),      QStringLiteral("webServiceAutorizacao"),
                                   QStringLiteral("webserviceCancela"), QStringLiteral("BitBtn3")};
    return nomes.contains(w->objectName());
}

// The labels whose text follows the record hold their place: a new text of
// the same size, or one whose width the layout ignores, lays nothing out;
// the captions and short values keep the room of the longest they showed.
// The main procedure's and the CID's names wrap beside their codes: a name
// on as many lines as the last lays nothing out either. Their height follows
// their width from the start (QLabel makes it so only at the first text),
// so the first name does not lay the header out for that alone.
void cadCpsLugaresDosRotulos(Ui::TCad_CPS& f)
{
    for (QLabel* nome : {static_cast<QLabel*>(f.w_NomePrincipal), static_cast<QLabel*>(f.w_NomeCid)}) {
        QSizePolicy p = nome->sizePolicy();
        p.setHeightForWidth(nome->wordWrap());
        nome->setSizePolicy(p);
    }
    for (QWidget* w : {static_cast<QWidget*>(f.DBText1), static_cast<QWidget*>(f.w_NomePrincipal), static_cast<QWidget*>(f.w_NomeCid)})
        ui::KeptPlace::hold(w);
    for (QWidget* w : {static_cast<QWidget*>(f.w_Consultorio), static_cast<QWidget*>(f.w_NumFatura), static_cast<QWidget*>(f.DBText4),
                       static_cast<QWidget*>(f.LDiasInt), static_cast<QWidget*>(f.Label7), static_cast<QWidget*>(f.Label27),
                       static_cast<QWidget*>(f.Label76), static_cast<QWidget*>(f.Label83)})
        ui::KeptPlace::hold(w, ui::KeptPlace::Size::Largest);
}

// What the lines of the main procedure's and the CID's names add to the
// header beyond the one line of their rows (the height of the code's box).
int cadCpsAlturaDosNomes(const Ui::TCad_CPS& f)
{
    int extra = 0;
    for (const auto& [nome, codigo] : {std::pair<QWidget*, QWidget*>{f.w_NomePrincipal, f.w_CodAtend}, {f.w_NomeCid, f.w_Cid10}}) {
        const QWidget* lugar = ui::KeptPlace::of(nome);
        extra += std::max(0, (lugar ? lugar : nome)->height() - codigo->height());
    }
    return extra;
}

QPointer<TCad_CPS> cadCpsInstancia;

// The account and list grids show what a clerk reads, keys left out. Columns the
// display rules show or hide by field name stay in the list, hidden at first.
void cadCpsColunasGrades(Ui::TCad_CPS* u)
{
    // A column: field, title, width, shown at first.
    const auto c = [](const char* campo, const char* titulo, int largura, bool visivel = true) {
        return ui::GridColumn{QLatin1String(campo), QString::fromUtf8(titulo), largura, visivel};
    };
    // The account grids keep the column order of their design (the popup's
    // column commands address them); columns without a field are left out.
    u->GridProcedimento->setColumns(
        {c("DATA", "Data", 74, false), c("HORA", "Hora", 39, false), c("DATASAIDA", "Data Término", 74, false),
         c("HORASAIDA", "Hora Término", 39, false), c("SENHA", "Senha", 90, false), c("VIA", "Via", 35, false),
         c("GRUPOSUS", "   ", 30, false), c("CODIGOAMB", "Codigo", 88), c("NOMEPROCEDIMENTO", "Procedimento", 300),
         c("A_MEDICOS", "Prof.", 59), c("A_NOME", "Profissional", 128), c("QUANTIDADE", "Qtde", 48), c("VALOR", "Valor", 68),
         c("COBRAR", "Cobrar", 56), c("ESPECIALIDADE", "Esp.", 43), c("PRESENHA", "Pré-Senha", 90, false),
         c("TERMINAL", "Guia", 90, false), c("UNIDADENEGOCIO", "Unidade", 55), c("GLOSA", "Glosa/Desconto", 80, false),
         c("A_FILME", "Filme", 60, false), c("SUSTIPOATO", "Tipo Atend", 80, false), c("GRAUPARTICIPACAO", "Grau", 40),
         c("TECNICA", "Técnica", 55), c("AUTORIZACAO", "Autorização", 70, false), c("A_SITUACAO", "Pago", 40, false), c("CREMEBSOL", "Parceiro", 90, false),
         c("MNM", "Mneumonico", 70), c("MATERIAL", "Material", 70, false), c("GLOSATIPO", "Glosa Interna", 80, false),
         c("GLOSATIPO2", "Glosa Externa", 80, false), c("CODIGOAMB1", "Cod. AMB Conta", 90, false), c("CID", "CID", 55),
         c("AIH_APRES", "Competência", 70, false), c("SERVICO", "Serviço", 60, false), c("CLASSIFICACAO", "Classificação", 80, false),
         c("SUSCNPJ", "Fornecedor", 120, false), c("SUSNOTA", "Nota fiscal", 90, false), c("SOLICITANTE", "Solicitante", 120),
         c("CO", "Custo Operacional", 80, false), c("APRESENTACAO", "Apresentação", 80, false), c("TRATAMENTO", "Tratamento", 70, false)});
    u->GridMatMed->setColumns({c("CODIGOMM", "Codigo", 53), c("A_NOME", "Descrição Mat/Med", 264), c("DATA", "Data", 61),
                               c("HORA", "Hora", 38), c("QUANTIDADE", "Quant.", 44), c("UNITARIO", "Unitário", 71),
                               c("TOTAL", "Total", 76), c("A_MEDICOS", "Prof.", 42), c("NOMEMEDICO", "Nome do Profissional", 124),
                               c("COBRAR", "Cobrar", 50), c("UNIDADENEGOCIO", "Unidade", 55), c("TISSBRAS", "Cód. TISS", 90, false),
                               c("SIMPRO", "Cód. Simpro(Padrão)", 93), c("TUSS", "Cod. Cobrança", 100), c("CUSTO", "Custo", 70, false),
                               c("GLOSATIPO", "Glosa Interna", 80, false), c("GLOSATIPO2", "Glosa Externa", 80, false),
                               c("A_CODAMB", "Cód. AMB", 70)});
    u->DBGridInter2->setColumns({c("TRATAMENTO", "Trat.", 45), c("NOME", "Tratamento", 220), c("A_NOME", "Convênio", 160),
                                 c("A_DATA", "Início", 78), c("A_HORA", "Hora", 65), c("A_DATAFIM", "Fim", 78),
                                 c("A_HORAFIM", "Hora fim", 65), c("A_GUIA", "Guia", 110), c("A_VALOR", "Valor", 85),
                                 c("FATURA", "Fatura", 60)});
    u->DBGridInter3->setColumns({c("A_DATA", "Data", 78), c("A_HORA", "Hora", 65), c("CODIGOAMB", "Código", 80),
                                 c("A_NOME", "Procedimento", 260), c("A_NOME1", "Profissional", 170), c("QUANTIDADE", "Qtde", 45),
                                 c("VALOR", "Valor", 80), c("COBRAR", "Cobrar", 50), c("GRAUPARTICIPACAO", "Grau", 40),
                                 c("GLOSA", "Glosa", 70), c("UNIDADENEGOCIO", "Unid. Negócio", 80, false)});
    u->DBGrid32->setColumns({c("A_DATA", "Data", 78), c("A_HORA", "Hora", 65), c("CODIGOMM", "Código", 70),
                             c("A_NOME", "Material/Medicamento", 280), c("DESC_MEDIDA", "Unidade", 70), c("QUANTIDADE", "Qtde", 50),
                             c("VALOR", "Valor", 80), c("COBRAR", "Cobrar", 50), c("NOMEMEDICO", "Profissional", 160),
                             c("SAIDA", "Saída Estoq.", 80, false), c("UNIDADENEGOCIO", "Unid. Negócio", 80, false)});
    u->GridTodosCPS->setColumns({c("CODIGOCPS", "Atendim.", 70), c("A_DATAFAT", "Data", 80), c("A_HORA", "Hora", 50),
                                 c("TIPOATENDIMENTO", "Tipo", 110), c("NOMECONVENIO", "Convênio", 150),
                                 c("NOMEMEDICO", "Profissional", 180), c("ESPECIALIDADE", "Especialidade", 140),
                                 c("PRINCIPAL", "Cód. Principal", 100), c("A_CID", "CID", 55), c("DATASAIDA", "Saída", 80),
                                 c("HORASAIDA", "Hora saída", 70), c("AUTORIZA", "Autorização", 100)});
    u->DBGrid1->setColumns({c("CODIGOCPS", "Atendim.", 70), c("A_HORA", "Hora", 50), c("CODIGOPAC", "Paciente", 70),
                            c("A_NOME", "Nome do Paciente", 260), c("CONVENIO", "Convênio", 150),
                            c("ESPECIALIDADE", "Especialidade", 150), c("GRAVIDADE", "Risco", 50), c("A_CID", "CID", 55),
                            c("ESTADO", "Estado", 80)});
    u->DBGrid4->setColumns({c("CODIGOCPS", "Atendim.", 70), c("A_DATAFAT", "Data", 120), c("CODIGOPAC", "Paciente", 70),
                            c("A_NOME", "Nome do Paciente", 240), c("CODIGOAMB", "Código", 80), c("PROCEDIMENTO", "Exame", 260),
                            c("QTDE", "Qtde", 45), c("A_SITUACAO", "Situação", 60)});
    u->GridDeletados->setColumns({c("ORIGEM", "Origem", 85), c("CODIGOCPS", "Atendim.", 65), c("INDICE", "Índice", 60),
                                  c("DATA", "Data", 78), c("HORA", "Hora", 50), c("CODIGOAMB", "Código", 75),
                                  c("A_MEDICOS", "Profissional", 85), c("QUANTIDADE", "Qtde", 45), c("VALOR", "Valor", 75),
                                  c("DHE", "DHE", 35), c("CODIGO", "Usuário", 55), c("USUARIONOME", "Usuario Nome", 150),
                                  c("DATADELETADO", "Deletado em", 130), c("TRATAMENTO", "Trat.", 45), c("GLOSATIPO", "Glosa", 50),
                                  c("MOTIVO", "Motivo", 260)});
    u->DbAltGrid1->setColumns({c("CODIGOCPS", "Atendim.", 70), c("CONVENIO", "Conv.", 45), c("FATURA", "Fatura", 55),
                               c("CELULAR", "Celular", 90)});
}

// A header combo over a code column, listing a code/name table by name. The
// stored code is kept in the list (looked up when the list left it out, e.g. an
// inactive professional), so the name beside the code always shows.
void cadCpsListaNomes(QComboBox* combo, db::DataSource* fonte, const QString& campo, const QString& tabela, const QString& chave,
                      const QString& nome)
{
    const auto garante = [combo, fonte, campo, tabela, chave, nome] {
        db::Query* ds = fonte->dataSet();
        db::Field* f = ds && ds->active() ? ds->findField(campo) : nullptr;
        const bool vazio = combo->count() == 0;
        const QString v = f && !f->isNull() ? f->asString().trimmed() : QString();
        if (!vazio && (v.isEmpty() || combo->findData(v) >= 0)) return;
        ui::runGuarded([&] {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            const QSignalBlocker b(combo);
            if (vazio) {
                q.setSql(QStringList{QStringLiteral("SELECT %1, %2 FROM %3").arg(chave, nome, tabela), QStringLiteral("ORDER BY %1").arg(nome)});
                q.open();
                for (; !q.eof(); q.next())
                    combo->addItem(q.fieldByName(nome)->asString().trimmed(), q.fieldByName(chave)->asString().trimmed());
                q.close();
            }
            if (v.isEmpty() || combo->findData(v) >= 0) return;
            q.setSql(QStringList{QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :CODIGO").arg(nome, tabela, chave)});
            q.setParam(QStringLiteral("CODIGO"), v);
            q.open();
            if (!q.eof()) combo->addItem(q.fieldByName(nome)->asString().trimmed(), v);
            q.close();
        });
    };
    // Connected before the combo's own binding, so the item is there when it is chosen.
    QObject::connect(fonte, &db::DataSource::recordChanged, combo, garante);
    // An opening sends the state ahead of the record: one look, on the record.
    QObject::connect(fonte, &db::DataSource::stateChangedForControls, combo, garante);
    QObject::connect(fonte, &db::DataSource::fieldChanged, combo, [garante, campo](db::Field* f) {
        if (!f || f->fieldName().compare(campo, Qt::CaseInsensitive) == 0) garante();
    });
}

// Edits of the header and of the pages, and the columns they show.
const struct {
    const char* controle;
    const char* campo;
} kCadCpsEdits[] = {
    {"DBEdit1", "CODIGOCPS"},        {"w_Paciente", "CODIGOPAC"},    {"w_Data", "A_DATAFAT"},      {"w_Hora", "A_HORA"},
    {"w_Matricula", "MATRICULA"},    {"w_Convenio", "CONVENIO"},     {"w_Produto", "PRODUTO"},     {"w_Guia", "A_GUIA"},
    {"w_CodAtend", "PRINCIPAL"},     {"w_grupoSUS", "GRUPOSUS"},     {"w_Medico", "MEDRESP"},      {"w_Cid10", "A_CID"},
    {"w_Autorizacao", "AUTORIZA"},   {"w_DataAutoriza", "DATAAUTORIZA"}, {"DBEdit22", "GUIASOL"},  {"w_ValidadeGuia", "VALIDGUIA"},
    {"DBEdit27", "GUIAPRINCIPAL"},   {"DBEdit3", "DESCONTO"},        {"w_CidObito", "CIDOBITO"},   {"w_NumeroObito", "NUMEROOBITO"},
    {"DBEdit21", "GUIASOL"},         {"w_DataSaida", "DATASAIDA"},   {"w_HoraSaida", "HORASAIDA"}, {"w_TravaDia", "TRAVADIA"},
    {"w_DataAtendMedico", "DATA_ATEND_MEDICO"},
};

}  // namespace

TCad_CPS* Cad_CPS() { return cadCpsInstancia; }

TCad_CPS* AbreCadCPS()
{
    // Held by a guarded pointer: a window that went is made again, never used after it went.
    if (ui::MainFrame* mf = ui::MainFrame::find()) {
        QWidget* w = mf->openRegistered(QStringLiteral("TCad_CPS"));
        if (!w) w = mf->openChild<TCad_CPS>();
        cadCpsInstancia = qobject_cast<TCad_CPS*>(w);
    } else {
        if (!cadCpsInstancia) cadCpsInstancia = new TCad_CPS;
        cadCpsInstancia->show();
        cadCpsInstancia->raise();
    }
    return cadCpsInstancia;
}

TCad_CPS::TCad_CPS(QWidget* parent) : QWidget(parent), Gravacao(this), m_ui(std::make_unique<Ui::TCad_CPS>())
{
    cadCpsMontaForm(*m_ui, this);
    cadCpsPoeFrameAIH(*m_ui);
    cadCpsArrumaParaTelaBaixa(*m_ui);
    {
        // Patients' codes go to seven digits and more: the header's box shows
        // eight whole (the row squeezed it to three).
        QLineEdit* codigo = m_ui->w_Paciente;
        const int largura = codigo->fontMetrics().horizontalAdvance(QStringLiteral("99999999")) + 16;
        codigo->setMinimumWidth(largura);
        codigo->setMaximumWidth(std::max(codigo->maximumWidth(), largura));
    }
    cadCpsInstancia = this;
    DataSource = new db::DataSource(DadosAtendimento()->CPS1, this);
    DataSource->autoEdit = false;
    cadcps::aceitaFiltroComAlias(DadosAtendimento()->CPS1);
    criaDataSets();
    try {
        criaMenus();
        liga();
        contaimp::Liga(this);
        solexamecps::Liga(this);
        impressosprofcps::Liga(this);
        prontuariocps::Liga(this);
        // After the documents panel it gives buttons to.
        prontuariodocs::Liga(this);
        formularioscps::Liga(this);
        capainter::Liga(this);
        papeisinternacao::Liga(this);
        prontprofcps::Liga(this);
        wscps::Liga(this);
        etiquetascps::Liga(this);
        FormCreate();
        // Last: lays out the menus the modules above gave items to.
        menusimpcps::Liga(this);
    } catch (...) {
        EspMed->setMasterSource(nullptr);
        throw;
    }
    cadCpsLugaresDosRotulos(*m_ui);
    ui::runGuarded([this] {
        DataSourceStateChange();
        DataSourceDataChange();
    });
    ui::runGuarded([this] { ligaDetalhesPaginas(); });
}

TCad_CPS::~TCad_CPS()
{
    // The exits of the header must not run on a window half taken down.
    setProperty("cadCpsFechando", true);
    // The children go in creation order: the detail lets go of its master first.
    EspMed->setMasterSource(nullptr);
}

db::DataSet* TCad_CPS::cps1() const { return DadosAtendimento()->CPS1; }
QString TCad_CPS::cps(const char* nome) const { return regra::txAberto(cps1(), nome).trimmed(); }
int TCad_CPS::tipo() const { return cps("CODIGOPLA").toInt(); }
bool TCad_CPS::navegando() const { return cps1()->state() == db::State::Browse; }
bool TCad_CPS::inserindo() const { return cps1()->state() == db::State::Insert; }
bool TCad_CPS::editando() const { return cps1()->state() == db::State::Edit; }

void TCad_CPS::posicionaConvenio()
{
    db::Query* c = DadosConvenios()->Convenio;
    const QString conv = cps("CONVENIO");
    if (!c->active()) c->open();
    if (conv.isEmpty()) return;
    if (!c->isEmpty() && regra::tx(c, "CONVENIO").trimmed() == conv) return;
    c->locate(QStringLiteral("CONVENIO"), {conv.toInt()});
}

bool TCad_CPS::convenioDoAtendimento() const
{
    db::Query* c = DadosConvenios()->Convenio;
    if (!c->active() || c->isEmpty()) return false;
    const QString conv = cps("CONVENIO");
    return !conv.isEmpty() && regra::tx(c, "CONVENIO").trimmed() == conv;
}

QString TCad_CPS::convenioCampo(const char* nome, bool doAtendimento) const
{
    return doAtendimento ? regra::tx(DadosConvenios()->Convenio, nome).trimmed() : QString();
}

QString TCad_CPS::convenioCampo(const char* nome) const { return convenioCampo(nome, convenioDoAtendimento()); }

int TCad_CPS::tipoConvenio() const { return convenioCampo("FROMCONVENIO").toInt(); }

namespace {

// The page control a page belongs to, and its index there; null when `w` is no page.
QTabWidget* cadCpsPaginaDe(QWidget* w, int& indice)
{
    auto* pc = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
    indice = pc ? pc->indexOf(w) : -1;
    return indice >= 0 ? pc : nullptr;
}

// Runs a function when the watched widget is shown.
class CadCpsAoMostrar : public QObject {
public:
    CadCpsAoMostrar(QWidget* alvo, std::function<void()> fn) : QObject(alvo), m_fn(std::move(fn)) { alvo->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show) ui::runGuarded(m_fn);
        return false;
    }

private:
    std::function<void()> m_fn;
};

// Whether `w` lies on one of the pages cadCpsArrumaParaTelaBaixa made scroll
// (a page counts as lying on itself). One walk up from `w`: every rule's
// wish asks it on every move.
bool cadCpsNaPaginaRolante(const Ui::TCad_CPS& f, const QWidget* w)
{
    // The main pages are the children of its page stack.
    const QWidget* pilha = f.Tela1->parentWidget();
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (p == f.tsAIH) return true;
        if (p->parentWidget() == pilha) return p != f.Tela1 && p != f.Tela3;
        if (p->isWindow()) return false;
    }
    return false;
}

}  // namespace

QObject* TCad_CPS::resolvido(const char* nome, const QMetaObject& tipo) const
{
    // The same address may hold another text later (a buffer, not a
    // literal): the name is compared, not trusted.
    QPointer<QObject>& o = m_resolvidos[{nome, &tipo}];
    if (o && o->objectName() == QLatin1StringView(nome)) return o.data();
    QObject* achado = m_controles.procura(QLatin1String(nome), tipo);
    o = achado;
    return achado;
}

void TCad_CPS::mostra(const char* nome, bool visivel) { mostra(controle<QWidget>(nome), visivel); }

void TCad_CPS::mostra(QWidget* w, bool visivel)
{
    if (!w) return;
    if (m_adiaVisibilidade) {
        const auto achado = m_desejoDe.constFind(w);
        if (achado == m_desejoDe.cend()) {
            m_desejoDe.insert(w, static_cast<int>(m_desejos.size()));
            m_visibilidade.push_back(static_cast<int>(m_desejos.size()));
            m_desejos.push_back({w, visivel, m_passeVisibilidade});
            return;
        }
        Desejo& d = m_desejos[static_cast<size_t>(*achado)];
        if (d.controle != w) d = {w, visivel, 0};   // the one it held is gone; another stands at its address
        if (d.passe != m_passeVisibilidade) {
            d.passe = m_passeVisibilidade;
            m_visibilidade.push_back(*achado);
        }
        d.visivel = visivel;
        return;
    }
    // A page is shown or hidden through its tab.
    int i = -1;
    if (QTabWidget* pc = cadCpsPaginaDe(w, i)) {
        auto adiada = std::find_if(m_abasAdiadas.begin(), m_abasAdiadas.end(), [w](const auto& a) { return a.first == w; });
        if (adiada != m_abasAdiadas.end()) m_abasAdiadas.erase(adiada);
        if (pc->isTabVisible(i) == visivel) return;
        // The main pages stay as they are asked: the window reads them, and
        // they are in sight whenever the window is.
        if (pc != m_ui->PageControl1 && !pc->isVisible()) {
            m_abasAdiadas.emplace_back(w, visivel);
            if (std::find(m_abasVigiadas.begin(), m_abasVigiadas.end(), pc) == m_abasVigiadas.end()) {
                m_abasVigiadas.emplace_back(pc);
                new CadCpsAoMostrar(pc, [this, pc] { aplicaAbasAdiadas(pc); });
            }
            return;
        }
        mudaAba(pc, i, visivel);
        return;
    }
    if (w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden() != visivel) return;   // as it is
    w->setVisible(visivel);
}

void TCad_CPS::mudaAba(QTabWidget* pc, int indice, bool visivel)
{
    auto* pagina = qobject_cast<ui::PageControl*>(pc);
    if (!m_aplicandoVisibilidade || !pagina) {
        pc->setTabVisible(indice, visivel);
        return;
    }
    // What QTabWidget::setTabVisible does, but laying the bar out: that is
    // done once for all the pass's changes (aplicaVisibilidade).
    QTabBar* barra = pagina->pageBar();
    QWidget* w = pc->widget(indice);
    const bool atualVisivel = barra->isTabVisible(barra->currentIndex());
    barra->setTabVisible(indice, visivel);
    if (!visivel) {
        if (w) w->setVisible(false);
    } else if (!atualVisivel) {
        pc->setCurrentIndex(indice);
        if (w) w->setVisible(true);
    }
    if (std::find(m_barrasMudadas.begin(), m_barrasMudadas.end(), pc) == m_barrasMudadas.end()) m_barrasMudadas.emplace_back(pc);
}

void TCad_CPS::mudaTextoAba(QTabWidget* pc, int indice, const QString& texto)
{
    if (pc->tabText(indice) == texto) return;
    auto* pagina = qobject_cast<ui::PageControl*>(pc);
    if (!m_adiaVisibilidade || !pagina) {
        pc->setTabText(indice, texto);
        return;
    }
    // The pass lays the bar out at its end (aplicaVisibilidade), once for
    // this and the tabs it shows or hides.
    pagina->pageBar()->setTabTextDeferred(indice, texto);
    if (std::find(m_barrasMudadas.begin(), m_barrasMudadas.end(), pc) == m_barrasMudadas.end()) m_barrasMudadas.emplace_back(pc);
}

void TCad_CPS::aplicaAbasAdiadas(QTabWidget* pc)
{
    std::vector<std::pair<QPointer<QWidget>, bool>> destas;
    for (auto it = m_abasAdiadas.begin(); it != m_abasAdiadas.end();) {
        int i = -1;
        if (!it->first || cadCpsPaginaDe(it->first, i) == pc) {
            if (it->first) destas.push_back(*it);
            it = m_abasAdiadas.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [pagina, v] : destas) {
        int i = -1;
        if (pagina && cadCpsPaginaDe(pagina, i) == pc && pc->isTabVisible(i) != v) pc->setTabVisible(i, v);
    }
}

bool TCad_CPS::mostrado(QWidget* w) const
{
    if (!w) return false;
    if (const auto achado = m_desejoDe.constFind(w); achado != m_desejoDe.cend()) {
        const Desejo& d = m_desejos[static_cast<size_t>(*achado)];
        if (d.passe == m_passeVisibilidade && d.controle == w) return d.visivel;
    }
    for (const auto& [pendente, v] : m_abasAdiadas)
        if (pendente == w) return v;
    int i = -1;
    if (QTabWidget* pc = cadCpsPaginaDe(w, i)) return pc->isTabVisible(i);
    return !w->isHidden();
}

void TCad_CPS::aplicaVisibilidade()
{
    const bool adiando = m_adiaVisibilidade;
    m_adiaVisibilidade = false;
    const std::vector<int> pendentes = std::exchange(m_visibilidade, {});
    ++m_passeVisibilidade;
    // The control asked (null once gone) and what was asked of it.
    const auto desejo = [this](int i) {
        const Desejo& d = m_desejos[static_cast<size_t>(i)];
        return std::pair<QWidget*, bool>(d.controle.data(), d.visivel);
    };
    // A control is held at most once; whether it is does not change after.
    const auto guardado = [this](int i, QWidget* w) {
        Desejo& d = m_desejos[static_cast<size_t>(i)];
        if (d.lugar == Desejo::Lugar::AVer) {
            int pagina = -1;
            const bool preso = ui::KeptPlace::of(w) || (!cadCpsPaginaDe(w, pagina) &&
                                                        (cadCpsNaPaginaRolante(*m_ui, w) || cadCpsGuardaLugar(w)) && ui::KeptPlace::hold(w));
            d.lugar = preso ? Desejo::Lugar::Guardado : Desejo::Lugar::Solto;
        }
        return d.lugar == Desejo::Lugar::Guardado;
    };
    // Showing a control lays out, there and then, every panel above it; with
    // those layouts held while the controls change, each lays out once after.
    std::vector<std::pair<int, QLayout*>> retidos;   // depth of its widget, layout
    for (const int i : pendentes) {
        const auto [w, v] = desejo(i);
        if (!w) continue;
        // On a page that scrolls, a control the row hides keeps its place:
        // the page has the room, the fields above it stay where the user
        // knows them, and held in a place of its own (ui::KeptPlace) its
        // show or hide lays nothing out. The header and the account page do
        // not scroll: there the others close up, or the window would
        // outgrow the screen. A control held already is not asked again.
        if (guardado(i, w)) continue;
        if (w->isHidden() != v) continue;   // nothing to change there
        int profundidade = 0;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) ++profundidade;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget(), --profundidade) {
            QLayout* l = p->layout();
            if (!l || !l->isEnabled()) continue;
            l->setEnabled(false);
            retidos.emplace_back(profundidade, l);
        }
    }
    m_aplicandoVisibilidade = true;
    for (const int i : pendentes) {
        const auto [w, v] = desejo(i);
        mostra(w, v);
    }
    m_aplicandoVisibilidade = false;
    // Each tab widget changed lays its bar out and places it and its pages
    // again, as after each change made through it (only PageControls are
    // changed straight on the bar).
    for (const QPointer<QTabWidget>& pc : std::exchange(m_barrasMudadas, {}))
        if (auto* pagina = qobject_cast<ui::PageControl*>(pc.data())) pagina->layOutChangedTabs();
    std::stable_sort(retidos.begin(), retidos.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [profundidade, l] : retidos) l->setEnabled(true);
    // A panel out of sight (a page not current, a window not shown) keeps its
    // layout invalidated: Qt lays it out when it is shown, and a row moved
    // past unseen costs nothing there.
    const auto emVista = [](const QLayout* l) { return l->parentWidget() && l->parentWidget()->isVisible(); };
    // Whether the panel of a held layout lies in a held panel.
    const auto dentroDeRetido = [&retidos](const QLayout* l) {
        const QWidget* acima = l->parentWidget()->parentWidget();
        const QLayout* la = acima ? acima->layout() : nullptr;
        return la && std::any_of(retidos.begin(), retidos.end(), [la](const auto& r) { return r.second == la; });
    };
    // Laid out from the innermost up, as a show does, a panel the one above
    // then gave another size was laid out twice, its controls placed first
    // in the size it was leaving: the header's fields, each time a row hides
    // or shows a line of them. So the panels whose layout the pass
    // invalidated (Qt drops a box's or grid's geometry then) first forget
    // what their nested boxes measured and tell the held panel above that
    // their sizes are to be asked again; then the
    // panels within held panels are laid out from the outermost down, each
    // in the size it ends with. The outermost, the window's, is left to the
    // pass from the innermost up that follows: no row changes the window's
    // size. That pass lays out again only the panels above one just laid out
    // (Qt asks them again), whose controls keep their places.
    for (const auto& [profundidade, l] : retidos)
        if (emVista(l) && l->geometry().isNull() && dentroDeRetido(l)) {
            cadCpsEsqueceMedidas(l);
            l->parentWidget()->updateGeometry();
        }
    for (auto r = retidos.rbegin(); r != retidos.rend(); ++r)
        if (emVista(r->second) && dentroDeRetido(r->second)) r->second->activate();
    for (const auto& [profundidade, l] : retidos)
        if (emVista(l)) l->activate();
    // The panel under the header keeps the tallest height a row gave it:
    // the pages below then stay in place from one attendance to the next,
    // not laid out again each time a row shows a line the last one hid;
    // what a shorter row leaves is blank at the panel's foot. The lines of
    // a long name are not kept: a name on one line takes none.
    if (QWidget* abaixo = m_ui->PanelCPS1; abaixo->isVisible() && abaixo->height() - cadCpsAlturaDosNomes(*m_ui) > abaixo->minimumHeight())
        abaixo->setMinimumHeight(abaixo->height() - cadCpsAlturaDosNomes(*m_ui));
    m_adiaVisibilidade = adiando;
}

void TCad_CPS::habilita(const char* nome, bool ligado)
{
    if (QWidget* w = controle<QWidget>(nome)) w->setEnabled(ligado);
}

void TCad_CPS::filtraCPS1(const QString& linha)
{
    db::DataSet* c = cps1();
    c->close();
    c->setSqlLine(4, linha);
    c->open();
}

void TCad_CPS::mostraColunaGrade(ui::DBGrid* grade, const QString& campo, bool visivel)
{
    if (!grade || !grade->dataModel()) return;
    const int col = grade->dataModel()->columnOfField(campo);
    if (col < 0) return;
    QHash<QString, bool>& mostradas = m_colunasMostradas[grade];
    // The rules name their fields in capitals already.
    const QString chave = campo.isUpper() ? campo : campo.toUpper();
    const auto antes = mostradas.constFind(chave);
    if (grade->isColumnHidden(col) == !visivel && antes != mostradas.cend() && *antes == visivel) return;
    mostradas.insert(chave, visivel);
    grade->setColumnHidden(col, !visivel);
}

void TCad_CPS::criaDataSets()
{
    db::Database* banco = SGBD()->Fatura;
    db::Transaction* tr = SGBD()->TransFatura;
    const auto consulta = [this, banco, tr](const char* nome, const QStringList& sql) {
        auto* q = new db::Query(banco, tr, this);
        q->setObjectName(QLatin1String(nome));
        q->setSql(sql);
        return q;
    };
    EspMed = consulta("EspMed", {QStringLiteral("SELECT Defprof1.INDICE, Defprof1.A_MEDICOS, DefProf1.ATIVO, Defprof1.ESPECIALIDADE, "
                                                "Especialidade.NOME, Especialidade.CODESP "),
                                 QStringLiteral("FROM DEFPROF1 Defprof1 LEFT JOIN ESPECIALIDADE Especialidade "
                                                "ON (Defprof1.ESPECIALIDADE = Especialidade.CODESP)"),
                                 QStringLiteral("WHERE DefProf1.A_MEDICOS = :MEDRESP"), QStringLiteral("ORDER BY Especialidade.NOME")});
    EspMed->setMasterSource(DataSource);
    // Read again when the attendance names another professional.
    EspMed->masterFollow = db::Query::MasterFollow::WhenParamsChange;
    MotivoAltaTiss = consulta("MotivoAltaTiss", {QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS114"),
                                                 QStringLiteral("WHERE (VERSAO IS NULL) OR (VERSAO = '')"), QStringLiteral("ORDER BY CODIGO")});
    TipoAtendimentoTISS = consulta("TipoAtendimentoTISS", {QStringLiteral("SELECT * FROM TISS110"), QStringLiteral("ORDER BY DESCRICAO")});
    OrigemPac = consulta("OrigemPac", {QStringLiteral("SELECT * FROM ORIGEMPAC"), QStringLiteral("ORDER BY DESCRICAO")});
    Alas = consulta("Alas", {QStringLiteral("select A_ALA, A_NOME "), QStringLiteral("FROM ALAS"), QString(), QStringLiteral("ORDER BY A_ALA")});
    Leitos = consulta("Leitos", {QStringLiteral("SELECT LEITO, A_NOME, CODIGOINT, TRATAMENTO"), QStringLiteral("FROM LEITOS"),
                                 QStringLiteral("WHERE A_GRUPO=:A_ALA"), QStringLiteral("ORDER BY LEITO")});
    Leitos->setParam(QStringLiteral("A_ALA"), 0);
    ConsultaPacInternado = consulta(
        "ConsultaPacInternado",
        {QStringLiteral("SELECT O.CODLEITO, O.LEITO, O.CODIGOCPS, O.A_ALA, O.CODCONVENIO, CONVENIO.A_NOME AS NOMECONVENIO, O.PRINCIPAL, "
                        "O.A_CID, O.CODMEDICO, MEDICOS.A_NOME AS NOMEMEDICO, O.DATA, O.PRORROGA, O.DIASSOL AS DIARIA, "
                        "ALAS.A_NOME AS NOMEALA, O.MATRICULA, O.DIASSOL, O.TIPOATEND1, O.CODIGOPAC"),
         QStringLiteral("FROM OCUPLEITO2020(CURRENT_DATE, 'S') O"), QStringLiteral("LEFT JOIN ALAS ON (ALAS.A_ALA = O.A_ALA)"),
         QStringLiteral("LEFT JOIN CONVENIO ON (CONVENIO.CONVENIO = O.CODCONVENIO)"),
         QStringLiteral("LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = O.CODMEDICO)"),
         QStringLiteral("where (O.codconvenio between :convenioinicio and :conveniofim) and (O.a_ala between :alainicio and :alafim) and"),
         QStringLiteral("(CURRENT_DATE - CAST(O.DATA AS DATE) between :perminicio and :permfim) and (O.CodigoPAC = :CodigoPAC)"),
         QStringLiteral("ORDER BY O.A_ALA, O.LEITO")});
    Procedimentos = consulta(
        "Procedimentos",
        {QStringLiteral("SELECT CONVENIO.A_NOME AS NOMECONVENIO, CPS1.A_DATAFAT, CPS1.CODIGOCPS, CPS1.A_CID, CPS1.A_HORA, "
                        "MEDICOS.A_NOME AS NOMEMEDICO, TIPO.DESCRICAO AS TIPOATENDIMENTO, ESPECIALIDADE.NOME AS ESPECIALIDADE, "
                        "CPS1.PRINCIPAL, CPS1.DATASAIDA, CPS1.HORASAIDA, CPS1.AUTORIZA"),
         QStringLiteral("FROM CPS1 LEFT JOIN CONVENIO ON (CONVENIO.CONVENIO = CPS1.CONVENIO) LEFT JOIN MEDICOS ON (MEDICOS.A_MEDICOS = CPS1.MEDRESP) "
                        "LEFT JOIN TIPO ON (TIPO.TIPO = CPS1.CODIGOPLA) LEFT JOIN ESPECIALIDADE ON (ESPECIALIDADE.CODESP = CPS1.ESPECIALIDADE)"),
         QStringLiteral("WHERE CPS1.CODIGOPAC = :CODIGOPAC"), QStringLiteral("ORDER BY CPS1.A_DATAFAT DESC, CPS1.CODIGOCPS DESC")});
    Exames = consulta("Exames", {QStringLiteral("SELECT *"), QStringLiteral("FROM EXAMES_SOLICITACAO(CURRENT_DATE - 1, CURRENT_DATE + 1) WHERE CODIGOPLA=2")});
    TissTipoSaida = consulta("TissTipoSaida", {QStringLiteral("SELECT CODIGO, DESCRICAO FROM TISS112"), QStringLiteral("ORDER BY DESCRICAO")});
    Markting = consulta("Markting", {QStringLiteral("SELECT * FROM MARKTING"), QStringLiteral("ORDER BY NOME")});
    ListaPaciente = consulta(
        "ListaPaciente",
        {QStringLiteral("SELECT C1.CODIGOCPS, C1.CODIGOPAC, P.A_NOME, C1.A_HORA, CV.A_NOME AS CONVENIO, C1.ESTADO, C1.GRAVIDADE, C1.A_CID,"),
         QStringLiteral(" E.NOME AS ESPECIALIDADE, C1.CHAMADORPROF,"),
         QStringLiteral(" CASE C1.GRAVIDADE WHEN 'O' THEN 1 WHEN 'L' THEN 2 WHEN 'A' THEN 3 WHEN 'E' THEN 4 ELSE 5 END AS ORDEMRISCO"),
         QStringLiteral("FROM CPS1 C1"), QStringLiteral("INNER JOIN PACIENTE P ON (P.CODIGOPAC = C1.CODIGOPAC)"),
         QStringLiteral("LEFT JOIN CONVENIO CV ON (CV.CONVENIO = C1.CONVENIO)"),
         QStringLiteral("LEFT JOIN ESPECIALIDADE E ON (E.CODESP = C1.ESPECIALIDADE)"), QStringLiteral("WHERE (C1.A_DATAFAT=CURRENT_DATE)"),
         QStringLiteral("ORDER BY C1.A_DATAFAT DESC, C1.A_HORA DESC")});
    // The times of the lists are times of day.
    for (db::Query* q : {Procedimentos, ListaPaciente})
        for (const char* hora : {"A_HORA", "HORASAIDA"}) q->addField(QLatin1String(hora))->displayFormat = QStringLiteral("hh:mm");
    Procedimentos->addField(QStringLiteral("DATASAIDA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    // What was deleted: the attendance's items and the patient's attendances, with who deleted them.
    Deletados = consulta("Deletados", {QStringLiteral("SELECT D.*, U.A_NOME AS USUARIONOME"),
                                       QStringLiteral("FROM CPSDELETADO2(:CPS, :PACIENTE) D"),
                                       QStringLiteral("LEFT JOIN USUARIOS U ON (U.CODIGO = D.CODIGO)")});
    Deletados->addField(QStringLiteral("HORA"))->displayFormat = QStringLiteral("hh:mm");
    Deletados->addField(QStringLiteral("DATA"))->displayFormat = QStringLiteral("dd/MM/yyyy");
    Deletados->addField(QStringLiteral("DATADELETADO"))->displayFormat = QStringLiteral("dd/MM/yyyy hh:mm");
    Deletados->addField(QStringLiteral("VALOR"))->displayFormat = QStringLiteral("#,##0.00");
    // Key of the last photo shown; the loader reads nothing while it matches.
    Foto = consulta("Foto", {QStringLiteral("SELECT 1 FROM RDB$DATABASE WHERE 1 = 0 AND :TIPO = ''")});
    Foto->setParam(QStringLiteral("TIPO"), QStringLiteral("paciente0"));
}

void TCad_CPS::criaMenus()
{
    PopAtendimento = new QMenu(this);
    PopAtendimento->setObjectName(QStringLiteral("PopAtendimento"));
    N6Personalizado1 = PopAtendimento->addAction(QStringLiteral("&6 - Personalizado"));
    N6Personalizado1->setObjectName(QStringLiteral("N6Personalizado1"));
    N6Personalizado1->setMenu(new QMenu(this));
    N6Personalizado1->setVisible(false);
    for (const auto& [nome, texto] : {std::pair{"FichadeProntoAtendimentoParte11", "&H - Ficha de Pronto Atendimento (Parte 1)"},
                                      std::pair{"FichaPerscrio1", "&I - Ficha de Pronto Atendimento (Parte 2)"},
                                      std::pair{"N3PronturioMdico1", "&3 - Prontuário Profissional "},
                                      std::pair{"MFichaBeiraLeito1", "M - Ficha Beira Leito"}, std::pair{"KFichadeObito1", "&K-Ficha de Óbito"}}) {
        QAction* a = PopAtendimento->addAction(QString::fromUtf8(texto));
        a->setObjectName(QLatin1String(nome));
    }
    m_ui->BitBtn1->setMenu(PopAtendimento);
    PopTermo = new QMenu(this);
    PopTermo->setObjectName(QStringLiteral("PopTermo"));

    // The account menu of the procedure grid.
    MenuConta = new QMenu(this);
    MenuConta->setObjectName(QStringLiteral("MenuConta"));
    for (const char* nome : {"CodigoImpressoemConta1", "N20Doppler1", "Cacularosx40", "Calcular100doDopplerColorido1", "Audittipos",
                             "Calcularos70doDopplereIncluirnovoProcedimento1", "IncluirnovoProcedimentoecalcular80sobresonncia1",
                             "PreSenha1", "erminal1", "VldoFilme1", "Senha1", "MudarCompetncia1"}) {
        QAction* a = MenuConta->addAction(QLatin1String(nome));
        a->setObjectName(QLatin1String(nome));
    }
    MenuConta->findChild<QAction*>(QStringLiteral("MudarCompetncia1"))->setText(QStringLiteral("Mudar Competência"));
    GrupoSUS1 = MenuConta->addAction(QStringLiteral("Grupo SUS"));
    GrupoSUS1->setObjectName(QStringLiteral("GrupoSUS1"));
    GrupoSUS1->setCheckable(true);
    Parceiro1 = MenuConta->addAction(QStringLiteral("Parceiro"));
    Parceiro1->setObjectName(QStringLiteral("Parceiro1"));
    Parceiro1->setCheckable(true);
    FornecedorNotaFiscal1 = MenuConta->addAction(QStringLiteral("Fornecedor/Nota-Fiscal"));
    FornecedorNotaFiscal1->setObjectName(QStringLiteral("FornecedorNotaFiscal1"));
    FornecedorNotaFiscal1->setCheckable(true);
    connect(GrupoSUS1, &QAction::triggered, this, [this] { ui::runGuarded([this] { GrupoSUS1Click(); }); });
    connect(Parceiro1, &QAction::triggered, this, [this] { ui::runGuarded([this] { Parceiro1Click(); }); });
    ligaCompetencia();
    ligaChamadas();
    m_ui->GridProcedimento->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_ui->GridProcedimento, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { MenuConta->popup(m_ui->GridProcedimento->viewport()->mapToGlobal(p)); });
}

void TCad_CPS::liga()
{
    ligaDialogos();
    ligaBuscas();
    ligaAtivacao();
    ligaTeclas();
    ligaSelecao();
    ligaCampos();
    ligaContaAmb();
    ligaLaterais();
    ligaRecibo();
    deletadosconta::Liga(this);
    autoriaconta::LigaNotaTotais(this);
    obstetrica::Liga(this);
    apac::Liga(this);
    for (const auto& e : kCadCpsEdits) {
        auto* edit = findChild<ui::DBEdit*>(QLatin1String(e.controle));
        if (!edit) continue;
        edit->setDataSource(DataSource);
        edit->setDataField(QLatin1String(e.campo));
        ui::paintEditField(edit);
    }
    m_ui->DBEdit1->setReadOnly(true);
    m_ui->GridProcedimento->setDataSource(DadosConta()->xCPS2);
    m_ui->GridMatMed->setDataSource(DadosConta()->xCPS3);
    m_ui->DBGridInter2->setDataSource(DadosInternacao()->xInter2);
    billing_reports::LigaContaInternamento(this);
    m_ui->DBGridInter3->setDataSource(DadosInternacao()->xInter3);
    m_ui->DBGrid32->setDataSource(DadosInternacao()->xInter32);
    m_ui->DbAltGrid1->setDataSource(DadosAtendimento()->xCPSPesquisa);
    m_ui->GridControle->setDataSource(DadosAtendimento()->xCPSControle);
    m_ui->GridSolAut->setDataSource(DadosAtendimento()->xCPSAutSol);
    ligaSolAutorizacao();
    m_ui->GridTodosCPS->setDataSource(new db::DataSource(Procedimentos, this));
    m_ui->DBGrid1->setDataSource(new db::DataSource(ListaPaciente, this));
    m_ui->DBGrid4->setDataSource(new db::DataSource(Exames, this));
    m_ui->GridDeletados->setDataSource(new db::DataSource(Deletados, this));
    // The totals bar follows the totals query, which the account's recalculations read again.
    if (DadosAtendimento()->CPSTOTAL) {
        auto* totais = new db::DataSource(DadosAtendimento()->CPSTOTAL, this);
        const auto mostra = [this] { ui::runGuarded([this] { mostraTotais(); }); };
        connect(totais, &db::DataSource::recordChanged, this, mostra);
        connect(totais, &db::DataSource::layoutChanged, this, mostra);
    }
    cadCpsColunasGrades(m_ui.get());
    // The columns the display rules showed or hid survive the grid reading
    // its dataset's layout again (a reopen).
    for (ui::DBGrid* g : {m_ui->GridProcedimento, m_ui->GridMatMed, m_ui->DBGridInter2, m_ui->DBGridInter3, m_ui->DBGrid32, m_ui->GridTodosCPS,
                          m_ui->DBGrid1, m_ui->DBGrid4, m_ui->DbAltGrid1, m_ui->GridDeletados})
        connect(g->dataModel(), &ui::DataSetModel::columnsReset, g, [this, g] {
            const auto mostradas = m_colunasMostradas.find(g);
            if (mostradas == m_colunasMostradas.end()) return;
            for (auto it = mostradas->second.cbegin(); it != mostradas->second.cend(); ++it) {
                const int col = g->dataModel()->columnOfField(it.key());
                if (col >= 0) g->setColumnHidden(col, !it.value());
            }
        });
    // The inpatient account page over the grids set above.
    new TContaInternacao(this);
    transfereitens::Liga(this);
    drenoexames::Liga(this);
    convertetabela::Liga(this);
    selecionaveis::Liga(this);

    // Coded combo boxes: the item whose code begins the stored value.
    cadcps::ligaComboCodigo(this, m_ui->w_Situacao, QStringLiteral("A_SITUACAO"));
    cadcps::ligaComboCodigo(this, m_ui->w_TipodeGuia, QStringLiteral("A_TIPO"));
    cadcps::ligaComboCodigo(this, m_ui->w_TipoAtend1, QStringLiteral("TIPOATEND1"));
    cadcps::ligaComboCodigo(this, m_ui->w_Motivo, QStringLiteral("MOTIVO"));
    cadcps::ligaComboCodigo(this, m_ui->w_Pendencias, QStringLiteral("PENDENCIA"));
    cadcps::ligaComboCodigo(this, m_ui->w_Status, QStringLiteral("STATUS"));
    // After the combos' own bindings: the situation's rules see the value chosen.
    ligaPacotes();
    cadcps::ligaComboCodigo(this, m_ui->w_Origem, QStringLiteral("ORIGEM"));
    cadcps::ligaComboCodigo(this, m_ui->w_TipoDoenca, QStringLiteral("TIPODOENCA"));
    cadcps::ligaComboCodigo(this, m_ui->w_UndTempo, QStringLiteral("TEMPODOENCAUND"));
    cadcps::ligaComboCodigo(this, m_ui->w_IndicaAcidente, QStringLiteral("INDICAACIDENTE"));
    cadcps::ligaComboCodigo(this, m_ui->w_TPAtend, QStringLiteral("TIPOATEND"));
    cadcps::ligaComboCodigo(this, m_ui->w_TipoAtende, QStringLiteral("CODIGOPLA"));
    cadcps::ligaComboCodigo(this, m_ui->w_Ala, QStringLiteral("A_ALA"));
    cadcps::ligaComboCodigo(this, m_ui->w_Leito, QStringLiteral("A_LEITO"));
    // The bed list is the chosen ward's, as the ward changes.
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field* f) {
        if (f && f->fieldName().compare(QLatin1String("A_ALA"), Qt::CaseInsensitive) == 0) ui::runGuarded([this] { leitosDaAla(); });
    });
    // The TISS exit reasons of the attendance's insurer, listed again each time they are read.
    cadcps::ligaComboCodigo(this, m_ui->w_MotivodaAlta, QStringLiteral("TIPOALTATISS"));
    db::chain(MotivoAltaTiss->afterOpen, [this](db::Query& q) {
        cadcps::preencheLista(m_ui->w_MotivodaAlta, &q, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
    });
    cadCpsListaNomes(m_ui->w_Convenio2, DataSource, QStringLiteral("CONVENIO"), QStringLiteral("CONVENIO"), QStringLiteral("CONVENIO"),
                     QStringLiteral("A_NOME"));
    cadCpsListaNomes(m_ui->w_MedResp, DataSource, QStringLiteral("MEDRESP"), QStringLiteral("MEDICOS"), QStringLiteral("A_MEDICOS"),
                     QStringLiteral("A_NOME"));
    cadcps::ligaComboCodigo(this, m_ui->w_Convenio2, QStringLiteral("CONVENIO"));
    cadcps::ligaComboCodigo(this, m_ui->w_MedResp, QStringLiteral("MEDRESP"));
    cadcps::ligaComboCodigo(this, m_ui->w_Especialidade, QStringLiteral("ESPECIALIDADE"));
    // The professional's and the specialty's line gives each its longest name whole.
    ui::fitWidestItem(m_ui->w_MedResp);
    ui::fitWidestItem(m_ui->w_Especialidade);
    // The specialities of the attendance's professional, listed again each time they are read.
    db::chain(EspMed->afterOpen, [this](db::Query& q) {
        QComboBox* combo = m_ui->w_Especialidade;
        cadcps::preencheLista(combo, &q, QStringLiteral("ESPECIALIDADE"), QStringLiteral("NOME"));
        const QString v = cps("ESPECIALIDADE");
        const QSignalBlocker b(combo);
        combo->setCurrentIndex(v.isEmpty() ? -1 : combo->findData(v));
    });
    cadcps::ligaComboCodigo(this, m_ui->p, QStringLiteral("ORIGEMPAC"));
    cadcps::ligaGrupo(this, m_ui->GrupoGravidade, QStringLiteral("GRAVIDADE"),
                      {{m_ui->GravAzul, "Z"}, {m_ui->GravVerde, "E"}, {m_ui->GravAmarelo, "A"}, {m_ui->GravLaranja, "L"},
                       {m_ui->GravVermelho, "O"}, {m_ui->GravBranco, "B"}});
    cadcps::ligaGrupo(this, m_ui->DBRadioGroup1, QStringLiteral("CORONAVIRUS"),
                      {{m_ui->CoronaSim, "S"}, {m_ui->CoronaNao, "N"}, {m_ui->CoronaConfirmado, "C"}});

    connect(DataSource, &db::DataSource::stateChanged, this, [this] { ui::runGuarded([this] { DataSourceStateChange(); }); });
    connect(DataSource, &db::DataSource::recordChanged, this, [this] { ui::runGuarded([this] { DataSourceDataChange(); }); });
    connect(DataSource, &db::DataSource::fieldChanged, this, [this](db::Field*) { ui::runGuarded([this] { DataSourceDataChange(); }); });

    // Record actions and buttons.
    const auto acao = [this](const QString& texto, const QKeySequence& atalho, void (TCad_CPS::*fn)()) {
        auto* a = new QAction(texto, this);
        a->setShortcut(atalho);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
        return a;
    };
    // Their keys (Ctrl+N, Ctrl+E, Ctrl+G) are read by the window's key filter (Cad_CPSTeclas.cpp).
    ActIncluir = acao(QStringLiteral("Incluir"), QKeySequence(), &TCad_CPS::ActIncluirExecute);
    ActEditar = acao(QStringLiteral("Alterar"), QKeySequence(), &TCad_CPS::ActEditarExecute);
    ActGravar = acao(QStringLiteral("Gravar"), QKeySequence(), &TCad_CPS::ActGravarExecute);
    const auto clique = [this](QAbstractButton* b, auto fn) {
        connect(b, &QAbstractButton::clicked, this, [this, fn] { ui::runGuarded([this, fn] { (this->*fn)(); }); });
    };
    connect(m_ui->Incluir, &QPushButton::clicked, ActIncluir, &QAction::trigger);
    connect(m_ui->Alterar, &QPushButton::clicked, ActEditar, &QAction::trigger);
    connect(m_ui->Confirmar, &QPushButton::clicked, ActGravar, &QAction::trigger);
    clique(m_ui->Excluir, &TCad_CPS::ExcluirClick);
    clique(m_ui->NaoConfirmar, &TCad_CPS::NaoConfirmarClick);
    clique(m_ui->SpeedButton30, &TCad_CPS::SpeedButton30Click);
    connect(m_ui->SpeedButton32, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Gravacao.CopiaSolicitante(); }); });
    int t = 1;
    for (QPushButton* b : {m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4}) {
        connect(b, &QPushButton::clicked, this, [this, t] { ui::runGuarded([this, t] { Navega(t); }); });
        ++t;
    }
    connect(m_ui->DbAltGrid1, &QAbstractItemView::doubleClicked, this, [this] { ui::runGuarded([this] { DbAltGrid1DblClick(); }); });
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (!m_mostrando) ui::runGuarded([this] { PageControl1Change(); });
    });
    connect(m_ui->w_TipoAtend1, &QComboBox::activated, this, [this] { ui::runGuarded([this] { w_TipoAtend1Click(); }); });
    connect(m_ui->PageControl3, &QTabWidget::currentChanged, this, [this](int) { ui::runGuarded([this] { PageControl3Change(); }); });
    // The exits of the header: the edit writes what was typed, then the rule runs.
    cadcps::aoSair(m_ui->w_Paciente, [this] { w_PacienteExit(); });
    cadcps::aoSair(m_ui->w_Convenio, [this] { w_ConvenioExit(); });
    // The procedure and material grids post through the save while the header is typed.
    for (ui::DBGrid* g : {m_ui->GridProcedimento, m_ui->DBGrid2})
        cadcps::aoEntrar(g, [this] {
            if (!navegando() && cps1()->active()) Gravacao.ActGravarExecute();
        });

    // The clinical notes row of the attendance.
    if (db::DataSet* obs = DadosAtendimento()->CPSOBS; obs && !obs->property("cadCpsLigado").toBool()) {
        obs->setProperty("cadCpsLigado", true);
        db::chain(obs->afterInsert, [](db::DataSet& ds) { regra::poe(&ds, "CODIGOCPS", DadosAtendimento()->CPS1->fieldByName(QStringLiteral("CODIGOCPS"))->value()); });
        db::chain(obs->afterPost, [](db::DataSet&) { SGBD()->TransFatura->commitRetaining(); });
    }
    cadcpsauditoria::Liga(this);
    cadcpsinternamento::Liga(this);
}

void TCad_CPS::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Inside the main window the frame of the window tells its activation.
    if (auto* moldura = qobject_cast<QMdiSubWindow*>(parentWidget()); moldura && !moldura->property("cadCpsAtivacao").toBool()) {
        moldura->setProperty("cadCpsAtivacao", true);
        connect(moldura, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates agora) {
            if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive)) ui::runGuarded([this] { FormActivate(); });
        });
        if (moldura->isActiveWindow() || (moldura->windowState() & Qt::WindowActive)) ui::runGuarded([this] { FormActivate(); });
    }
    ui::runGuarded([this] { FormShow(); });
}

void TCad_CPS::FormCreate()
{
    TDados* d = Dados();
    const auto passo = [this](const char* texto) { setWindowTitle(QString::fromUtf8(texto)); };
    // 1. Colours.
    for (ui::DBGrid* g : findChildren<ui::DBGrid*>()) g->setTitleColor(d->CorDBGridTit);
    for (const char* nome : {"PanelTotais", "Panel13"})
        if (auto* w = findChild<QWidget*>(QLatin1String(nome))) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, d->CorTitulo);
            // The title colour is dark: its texts are white.
            p.setColor(QPalette::WindowText, Qt::white);
            w->setPalette(p);
            w->setAutoFillBackground(true);
        }
    // 2-3.
    prontuariototal = false;
    if (ChaveInstalacao(QStringLiteral("EsconderTermoInternacao"))) m_ui->BotaoInterna->hide();
    w_pediatriaparaneonatal = LeParametro(QStringLiteral("PEDIATRIAPARANEONATAL"));
    // 4. Item rights of the logged user on this program.
    PodeIncluirCPS2 = DireitoCPS(Direito::Incluir);
    PodeAlterarCPS2 = DireitoCPS(Direito::Alterar);
    PodeExcluirCPS2 = DireitoCPS(Direito::Excluir);
    // 5.
    const bool fichaPA = ChaveInstalacao(QStringLiteral("ExibirFichaProntoAtendimento"));
    PopAtendimento->findChild<QAction*>(QStringLiteral("FichadeProntoAtendimentoParte11"));
    for (QAction* a : PopAtendimento->actions())
        if (a->objectName() == QLatin1String("FichadeProntoAtendimentoParte11") || a->objectName() == QLatin1String("FichaPerscrio1"))
            a->setVisible(fichaPA);
    // 6. Parameters.
    aplicaParametros();
    // 7-9.
    NaoTAB = false;
    ui::runGuarded([passo] {
        passo("Abrindo Maquinetas");
        if (DadosConta()->Maquineta && !DadosConta()->Maquineta->active()) DadosConta()->Maquineta->open();
        if (DadosConta()->Maquineta) DadosConta()->Maquineta->last();
        if (DadosEmpresa()->UnidadeNegocio && !DadosEmpresa()->UnidadeNegocio->active()) DadosEmpresa()->UnidadeNegocio->open();
        // The diagnoses are looked up by the CID search of the header, not kept open.
        passo("Abrindo Cid-10");
    });
    m_ui->SpeedButton62->setVisible(regra::txAberto(DadosEmpresa()->Empresas, "INTEGRALAUDO").trimmed() == QLatin1String("S"));
    CaminhoPDF.clear();
    m_ui->pnListaCPS->setMaximumWidth(269);
    PrimeiraAtivacao = true;
    xPrimeiraVez = true;
    m_ui->lbFiltro->clear();
    xColor = ui::colorFromNumber(12968674);
    // 10. Glyphs of the record buttons, when the installation has them.
    if (ExisteFigura(QStringLiteral("primeiro.bmp"))) {
        try {
            CarregaFigurasBotoes(m_ui->Button1, m_ui->Button2, m_ui->Button3, m_ui->Button4, m_ui->Incluir, m_ui->Alterar,
                                 m_ui->Excluir, m_ui->Confirmar, m_ui->NaoConfirmar);
        } catch (...) {
            os::logSwallowed("TCad_CPS::FormCreate figuras");
        }
    }
    for (const auto& [arquivo, botao] : {std::pair{"FichaAtendimento.bmp", m_ui->BitBtn1}, std::pair{"ContaMedica2.bmp", m_ui->BitBtn3},
                                         std::pair{"quemfoi.bmp", m_ui->BotaoAuditoria}}) {
        if (!ExisteFigura(QLatin1String(arquivo))) continue;
        try {
            botao->setIcon(FiguraBotao(QLatin1String(arquivo)));
        } catch (...) {
            os::logSwallowed("TCad_CPS::FormCreate figura");
        }
    }
    m_ui->SpeedButton63->setVisible(true);
    // 11.
    w_Colorido = d->CorDBGrid;
    ui::runGuarded([this] {
        if (!DadosAtendimento()->TipoAtend->active()) DadosAtendimento()->TipoAtend->open();
        cadcps::preencheLista(m_ui->w_TipoAtende, DadosAtendimento()->TipoAtend, QStringLiteral("TIPO"), QStringLiteral("DESCRICAO"));
    });
    m_ui->PageControl2->setCurrentWidget(m_ui->TabSheet1);
    // 12. Positioning on the last attendance.
    if (!inserindo()) {
        db::DataSet* c = cps1();
        bool vaiAoUltimo = !c->active();
        if (!vaiAoUltimo) vaiAoUltimo = c->isEmpty() || c->eof() || regra::num(c, "CODIGOCPS") <= 0;
        if (vaiAoUltimo) ui::runGuarded([this] { Navega(4); });
    }
    // 13-14.
    ui::runGuarded([passo] {
        passo("Abrindo CPS2");
        if (!DadosConta()->CPS2->active()) DadosConta()->CPS2->open();
        // The diagnoses and control notes are read when their pages show.
        passo("Abrindo Feriados");
        if (DadosEmpresa()->Feriados && !DadosEmpresa()->Feriados->active()) DadosEmpresa()->Feriados->open();
        passo("Abrindo CPS Plano");
        if (!DadosConvenios()->Convenio->active()) DadosConvenios()->Convenio->open();
    });
    // 15. The patient dataset on the last patient.
    passo("Abrindo PesquisaMed");
    try {
        db::DataSet* pac = DadosPacientes()->Paciente;
        pac->close();
        pac->setSqlLine(1, SQLUltimoGerado(QStringLiteral("CODIGOPAC"), QStringLiteral("PACIENTE"), QStringLiteral("GEN_CODIGOPAC")));
        pac->open();
        if (pac->isEmpty()) {
            pac->close();
            pac->setSqlLine(1, SQLUltimoRegistro(QStringLiteral("CODIGOPAC"), QStringLiteral("PACIENTE"), QStringLiteral("GEN_CODIGOPAC"), 500,
                                                 SGBD()->Fatura, SGBD()->TransFatura));
            pac->open();
        }
    } catch (...) {
        os::logSwallowed("TCad_CPS::FormCreate Paciente");
        ui::error(QStringLiteral("Erro ao abrir Tabela de Pacientes"));
    }
    // 16. Rights.
    aplicaDireitos();
    // 17. Pages of the current row.
    posicionaConvenio();
    paginasNaCriacao();
    // 18.
    passo("Abrindo EspMed");
    try {
        EspMed->close();
        EspMed->open();
    } catch (...) {
        os::logSwallowed("TCad_CPS::FormCreate EspMed");
        ui::error(QStringLiteral("Erro ao abrir Tabela de especialidades"));
    }
    // 19. States.
    passo("Abrindo CadUF");
    ui::runGuarded([this] {
        db::Query uf(SGBD()->Fatura, SGBD()->TransFatura);
        uf.setSql(QStringLiteral("SELECT UFSIGLA, UFNOME FROM CADUF ORDER BY UFSIGLA"));
        uf.open();
        for (; !uf.eof(); uf.next()) m_ui->w_UF->addItem(regra::tx(&uf, "UFSIGLA") + QStringLiteral(" - ") + regra::tx(&uf, "UFNOME"));
    });
    m_ui->PageControl3->setCurrentIndex(0);
    // 20. Menus from templates.
    ui::runGuarded([this] { menusDeModelos(); });
    // 21.
    ui::runGuarded([this] {
        OrigemPac->close();
        OrigemPac->open();
        cadcps::preencheLista(m_ui->w_ProdutoPSF, OrigemPac, QStringLiteral("INDICE"), QStringLiteral("DESCRICAO"));
        cadcps::preencheLista(m_ui->p, OrigemPac, QStringLiteral("INDICE"), QStringLiteral("DESCRICAO"));
    });
    // 22. Company kind.
    const QString tipoEmpresa = regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed();
    if (tipoEmpresa != QLatin1String("3")) {
        const QString termo = Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("impressos"), QStringLiteral("termodiferenciada"),
                                                                                    QStringLiteral("0"))
                                                  : QStringLiteral("0");
        m_ui->w_TermoAcomodacaoDif->setVisible(termo == QLatin1String("1"));
    } else {
        m_ui->w_TermoAcomodacaoDif->hide();
        m_ui->Label34->setText(QStringLiteral("Folha/PSF"));
        const bool psf = LeParametro(QStringLiteral("MostraPSFSUS")) == QLatin1String("S");
        m_ui->w_ProdutoPSF->setVisible(psf);
        m_ui->Label34->setVisible(psf);
        mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("TECNICA"), false);
    }
    // 23.
    passo("Abrindo MotivoAltaTISS");
    ui::runGuarded([this] {
        MotivoAltaTiss->close();
        MotivoAltaTiss->open();
    });
    passo("Abrindo TipoAtendimentoTISS");
    ui::runGuarded([this] {
        TipoAtendimentoTISS->close();
        TipoAtendimentoTISS->open();
    });
    MudaCorObrigatorio();
    // 24. Lists of the admission fields.
    cadcps::criaListasCodificadas(this);
    if (tipoEmpresa == QLatin1String("4")) m_ui->Label6->setText(QStringLiteral("NIP"));
    m_ui->w_CidSaida->setText(tipoEmpresa == QLatin1String("3") ? QStringLiteral("Cid da Saída") : QStringLiteral("CID do Obito"));
    // Ward and bed lists.
    ui::runGuarded([this] { abreAlasLeitos(); });
    setWindowTitle(QStringLiteral("Comprovante de Prestação de Serviço (CPS)"));
    // The save reads these window values.
    Gravacao.SelecionaPrioridade = SelecionaPrioridade;
    Gravacao.xLeitoEmergencia = xLeitoEmergencia;
}

void TCad_CPS::aplicaParametros()
{
    TDados* d = Dados();
    const auto par = [](const char* nome) { return LeParametro(QLatin1String(nome)); };
    const bool monitor = par("ExibirAPMonitor") == QLatin1String("S");
    m_ui->Label82->setVisible(monitor);
    m_ui->DBEdit25->setVisible(monitor);
    colunatipoatend = par("colunatipoatend");
    m_ui->GrupoGravidade->setEnabled(par("EditarClassificacaoRisco") != QLatin1String("N") ||
                                     LeParametroUsuario(QStringLiteral("EditarClassificacaoRisco"), QStringLiteral("N")) == QLatin1String("S"));
    const bool unidade = par("ExibeUndNegAtendimento") == QLatin1String("S");
    m_ui->LabelUnidadeNeg->setVisible(unidade);
    m_ui->w_UnidNeg->setVisible(unidade);
    xFichaPostoSaude = par("FichaPostoSaude");
    SelecionaPrioridade = par("SelecionaPrioridade") == QLatin1String("S");
    m_ui->Button5->setVisible(!par("WorklistIP").trimmed().isEmpty());
    WorkList = !par("WorklistIP").trimmed().isEmpty();
    d->CalcAutDiariaConvSUS = par("CalcAutDiariaConvSUS");
    xLeitoEmergencia = par("leitoemergencia");
    xValidarAutorizacao = par("ValidarAutorizacao");
    xmostrarpartes = par("mostrarpartes");
    xMudarCorCPSCancelado = par("MudarCorCPSCancelado");
    xReCalcContaInt = LeParametroUsuario(QStringLiteral("ReCalcContaInt"), QStringLiteral("main"));
    xunidadenegocioamb = par("unidadenegocioamb");
    xunidadenegocioeme = par("unidadenegocioeme");
    xunidadenegocioint = par("unidadenegocioint");
    xOrigemPAI = par("OrigemPAI");
    if (QAction* a = PopAtendimento->findChild<QAction*>(QStringLiteral("N3PronturioMdico1"))) a->setEnabled(true);
    for (QAction* a : PopAtendimento->actions())
        if (a->objectName() == QLatin1String("N3PronturioMdico1"))
            a->setEnabled(DireitoCPS(Direito::Parametro, QStringLiteral("ImprimirFichaProntuario")));
    if (par("ExibirParceiro") == QLatin1String("S")) Parceiro1Click();
    m_ui->SpeedButton60->setVisible(!par("FichaGastoEMG").isEmpty());
    m_ui->sbAtalhoObservacao->setVisible(par("AtalhoparaObsCPS") == QLatin1String("S"));
    xenfermariaparahospitaldia = par("enfermariaparahospitaldia");
    xOrigemGinec = LeParametro(QStringLiteral("OrigemGinec/Obstetricia"));
    EsconderFornecedorCPS = par("EsconderFornecedorCPS");
    FornecedorNotaFiscal1->setChecked(EsconderFornecedorCPS != QLatin1String("S"));
    if (par("MultiplaSelecaoConta") == QLatin1String("S"))
        for (ui::DBGrid* g : {m_ui->DBGridInter3, m_ui->DBGrid32, m_ui->GridMatMed, m_ui->GridProcedimento})
            g->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void TCad_CPS::aplicaDireitos()
{
    const auto direito = [this](const char* nome) { return DireitoCPS(Direito::Permissao, QString::fromUtf8(nome)); };
    const auto restricao = [this](const char* nome) { return DireitoCPS(Direito::Restricao, QString::fromUtf8(nome)); };
    PodeNormalizarGuiaPendente = direito("Colocar Guia de Pendente para Normal");
    Ctrl_PodeDeletar = direito("Deletar Controle de Pendências do Atendimento");
    const bool semValor = restricao("Não mostrar Coluna Valor no Amb/Emerg.");
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("VALOR"), !semValor);
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("COBRAR"), !semValor);
    PodeLancarContaInternamento = direito("Lançamento de Conta de Internamento");
    if (PodeLancarContaInternamento) {
        const bool retira = direito("Retirar Data de Envio");
        m_ui->w_RetiraDataEnvio->setEnabled(retira);
        m_ui->w_RetiraDataEnvio->setVisible(retira);
    }
    direito("Modificar Contas Fechadas");
    m_ui->GBAuditoria->setVisible(direito("Auditoria da Conta"));
    const bool ocultaMedicacao = restricao("Ocultar ABA de Medicação");
    mostra("TabSheet2", !ocultaMedicacao);
    mostra("TabSheet5", !ocultaMedicacao);
    SituacaoBloqueada = !direito("Classificação de Faturas");
    m_ui->w_Situacao->setEnabled(!SituacaoBloqueada);
}

void TCad_CPS::paginasNaCriacao()
{
    const int t = tipo();
    const bool sus = tipoConvenio() == 10;
    const bool aih = t == 3 || t == 7 || t == 9 || (t == 4 && sus);
    const auto esconde = [&] {
        mostra("Tela3", false);
        if (xLeitoEmergencia != QLatin1String("S") && t != 7 && t != 3) mostra("TelaInternamento", false);
        mostra("tsAIH", aih);
        m_ui->PageControl1->setCurrentWidget(m_ui->Tela1);
    };
    const bool tela3 = m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(m_ui->Tela3));
    if (cps("TIPOATEND1") < QLatin1String("1")) {
        if (tela3) esconde();
    } else if (t != 4) {
        mostra("TelaInternamento", true);
        mostra("Tela3", PodeLancarContaInternamento && (t == 3 || t == 9));
        mostra("tsAIH", aih);
    } else {
        mostra("TelaInternamento", false);
        mostra("Tela3", false);
        mostra("tsAIH", false);
    }
    if ((t == 7 || (t == 4 && sus)) && m_ui->PageControl1->isTabVisible(m_ui->PageControl1->indexOf(m_ui->Tela3))) esconde();
}

void TCad_CPS::menusDeModelos()
{
    UnirRelatorio = false;
    Assinatura = false;
    QMenu* personalizado = N6Personalizado1->menu();
    personalizado->clear();
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("select indice, descricao, tipo from memorando where tipo='Ficha de Atendimento' or tipo='Ficha Atend Resumo' or "
                            "tipo='Form. Internamento' or tipo = 'Ficha Resumo Assin' or tipo='Formulário' order by indice"));
    q.open();
    for (; !q.eof(); q.next()) {
        N6Personalizado1->setVisible(true);
        QAction* a = personalizado->addAction(regra::tx(&q, "descricao"));
        a->setToolTip(regra::tx(&q, "indice").trimmed());
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { ImprimeModeloFicha(a); }); });
    }
    if (regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("4")) m_ui->Label6->setText(QStringLiteral("NIP"));
    m_ui->GrupoGravidade->setVisible(tipo() == 2);
    PopTermo->clear();
    db::Query t(SGBD()->Fatura, SGBD()->TransFatura);
    t.setSql(QStringLiteral("select indice, descricao from memorando where tipo starting with 'Termo' order by indice"));
    t.open();
    if (!t.isEmpty()) m_ui->BitBtn5->setMenu(PopTermo);
    for (; !t.eof(); t.next()) {
        QAction* a = PopTermo->addAction(regra::tx(&t, "descricao"));
        a->setToolTip(regra::tx(&t, "indice").trimmed());
        connect(a, &QAction::triggered, this, [this, a] { ui::runGuarded([this, a] { ImprimeModeloTermo(a); }); });
    }
}

void TCad_CPS::ImprimeModeloFicha(QAction* item) { menusimpcps::ImprimeModelo(this, item); }
void TCad_CPS::ImprimeModeloTermo(QAction* item) { papeisinternacao::ImprimeTermo(this, item); }

void TCad_CPS::abreAlasLeitos()
{
    if (!Alas->active()) Alas->open();
    Leitos->setParam(QStringLiteral("A_ALA"), cps("A_ALA").toInt());
    Leitos->close();
    Leitos->open();
    cadcps::preencheLista(m_ui->w_Ala, Alas, QStringLiteral("A_ALA"), QStringLiteral("A_NOME"));
    cadcps::preencheLista(m_ui->w_Leito, Leitos, QStringLiteral("LEITO"), QStringLiteral("A_NOME"));
}

void TCad_CPS::leitosDaAla()
{
    if (!cps1()->active()) return;
    const int ala = cps("A_ALA").toInt();
    if (Leitos->active() && Leitos->param(QStringLiteral("A_ALA")).toInt() == ala) return;
    Leitos->close();
    Leitos->setParam(QStringLiteral("A_ALA"), ala);
    Leitos->open();
    cadcps::preencheLista(m_ui->w_Leito, Leitos, QStringLiteral("LEITO"), QStringLiteral("A_NOME"));
}

void TCad_CPS::fechaAlasLeitos()
{
    Alas->close();
    Leitos->close();
}

void TCad_CPS::DataSourceStateChange()
{
    db::DataSet* c = cps1();
    const db::State estado = c->state();
    const bool browse = estado == db::State::Browse;
    const bool insert = estado == db::State::Insert;
    const int t = tipo();
    // 1. Ward and bed.
    if (!ChaveInstalacao(QStringLiteral("AlaLeitoApenasTipo7"))) {
        if (t == 2 || t == 7) {
            m_ui->w_Ala->setEnabled(true);
            m_ui->w_Leito->setEnabled(true);
        } else if (LeParametro(QStringLiteral("EditarAlainternamento")) != QLatin1String("S")) {
            m_ui->w_Ala->setEnabled(insert);
            m_ui->w_Leito->setEnabled(insert);
        }
    } else if (t == 7) {
        m_ui->w_Ala->setEnabled(true);
        m_ui->w_Leito->setEnabled(true);
    }
    // 2-4.
    // The form's own controls: no look-up by name on every move.
    const Ui::TCad_CPS& f = *m_ui;
    for (QWidget* w : {f.wDa_Alta, f.SpeedButton3, f.BotaoCID10, f.SpeedButton32, f.SpeedButton53, f.SpeedButton54, f.SB_PesqCidProc, f.SB1, f.SB2,
                       f.SB3, f.SB5})
        w->setEnabled(!browse);
    for (QWidget* w : {f.SpeedButton52, f.SpeedButton13, f.SpeedButtonGuia, f.BotaoCodigo, f.SpeedButton14, f.w_Recibo, f.BotaoNome, f.Button1,
                       f.Button2, f.Button3, f.Button4, f.BitBtn1, f.BitBtn3, f.BitBtn4, f.BitBtn6, f.BitBtn8, f.BotaoBoletimInterna,
                       f.w_TermoAcomodacaoDif, f.BitBtn28, f.BotaoInterna})
        w->setEnabled(browse);
    m_ui->SpeedButton18->setVisible(browse && !cps("MARCACAO").isEmpty() && cps("MARCACAO") != QLatin1String("0"));
    m_ui->DBImage1->setVisible(browse);
    m_ui->SpeedButton30->setEnabled(!insert);
    for (QWidget* w : {static_cast<QWidget*>(f.DBCheckBox1), static_cast<QWidget*>(f.PanelAtalhos), static_cast<QWidget*>(f.GrupoAlta)}) mostra(w, !insert);
    // 5. Record buttons.
    m_ui->Incluir->setEnabled(browse && PodeIncluirCPS2);
    m_ui->Alterar->setEnabled(browse && PodeAlterarCPS2);
    m_ui->Excluir->setEnabled(browse && PodeExcluirCPS2);
    m_ui->webserviceCancela->setEnabled(m_ui->Excluir->isEnabled());
    m_ui->Confirmar->setEnabled(estado == db::State::Edit || insert);
    m_ui->NaoConfirmar->setEnabled(estado == db::State::Edit || insert);
    ActIncluir->setEnabled(m_ui->Incluir->isEnabled());
    ActEditar->setEnabled(m_ui->Alterar->isEnabled());
    ActGravar->setEnabled(m_ui->Confirmar->isEnabled());
    // 6. Lists: a new attendance offers only active wards and beds.
    if (insert) {
        ui::runGuarded([] {
            if (DadosAtendimento()->CPSTOTAL) {
                DadosAtendimento()->CPSTOTAL->close();
                DadosAtendimento()->CPSTOTAL->open();
            }
        });
        Alas->setSqlLine(2, QStringLiteral("WHERE ATIVO='S' OR ATIVO IS NULL "));
        Leitos->setSqlLine(2, QStringLiteral("WHERE A_GRUPO=:A_ALA AND ((A_ATIVO='S') OR (A_ATIVO IS NULL))"));
    } else {
        Alas->setSqlLine(2, QString());
        Leitos->setSqlLine(2, QStringLiteral("WHERE A_GRUPO=:A_ALA"));
    }
    if (Alas->active()) {
        Alas->close();
        ui::runGuarded([this] { abreAlasLeitos(); });
    }
    // 7.
    switch (estado) {
    case db::State::Insert: m_ui->Estado->setText(QStringLiteral("Incluindo...")); break;
    case db::State::Edit: m_ui->Estado->setText(QStringLiteral("Editando...")); break;
    case db::State::Browse: m_ui->Estado->setText(QStringLiteral("Navegando...")); break;
    default: break;
    }
}

void TCad_CPS::Navega(int tipoMovimento)
{
    // An item still being typed is posted on Yes before moving.
    GravaItensPendentes(QStringLiteral("Atenção. Você esta saindo da conta atual - \rExiste item de Procedimento em Edição.\r"),
                        QStringLiteral("Atenção. Você esta saindo da conta atual\rExiste item de Material/Medicamento em Edição.\r"));
    // The row a move reads holds the account's totals: the totals query is
    // left closed until the account is shown or recalculated again.
    m_totaisDaLinha = true;
    struct FimTotais {
        bool& f;
        ~FimTotais() { f = false; }
    } fimTotais{m_totaisDaLinha};
    if (DadosAtendimento()->CPSTOTAL) DadosAtendimento()->CPSTOTAL->close();
    // The lists of pages out of sight do not follow the move.
    sincronizaDetalhes(true);
    {
        // The controls and the display rules hear of the new row only once
        // the patient it names is read too: the two reads run one after the
        // other, the database's code still warm from the first, where the
        // rules' work between them left it cold (the rules find the patient
        // read already).
        db::DataSet* c = cps1();
        const db::ControlsHeld retoma(*c);
        if (filtroAtivo())
            NavegaFiltro(tipoMovimento);
        else
            NavegaRegistro(QStringLiteral("CODIGOCPS"), QStringLiteral("GEN_CPS1"), DataSource, tipoMovimento, 4,
                           QStringLiteral("Atenção vc Já esta no Inicio do Arquivo"), QStringLiteral("Atenção vc Já esta no Final do Arquivo"));
        if (c->active() && !c->isEmpty() && c->state() == db::State::Browse)
            if (const QString paciente = cps("CODIGOPAC"); !paciente.isEmpty()) Dados()->FixaPaciente(paciente);
    }
    // The deleted items shown are the new attendance's.
    if (m_ui->PageControl1->currentWidget() == m_ui->Tela2 && m_ui->PageControl3->currentWidget() == m_ui->TabSheet7) PageControl3Change();
    AdaptaCabecalhoConvenio();
    MudaCorObrigatorio();
}

void TCad_CPS::ValidaLancMarcEmg()
{
    bool mostrar = false;
    if (tipo() == 2 && navegando() && LeParametro(QStringLiteral("LancaMarcacaoEmerg")) == QLatin1String("S")) {
        const QDate nasc = regra::data(cps1(), "NASC").date();
        const QDate dia = regra::data(cps1(), "A_DATAFAT").date();
        mostrar = nasc.isValid() && dia.isValid() && cadcps::idade(nasc, dia) > 13;
    }
    m_ui->bbLanMarcaEmerg->setVisible(mostrar);
}

void TCad_CPS::Convmotivoaltatiss()
{
    const QString versao = convenioCampo("VERSAO_SCHEMA");
    MotivoAltaTiss->close();
    if (tipoConvenio() == 10) {
        MotivoAltaTiss->setSqlLine(1, QStringLiteral("WHERE (VERSAO = 'SUS') OR ((VERSAO IS NULL) OR (VERSAO = ''))"));
    } else if (!versao.isEmpty()) {
        // The reasons of the insurer's TISS version, else those of every version.
        MotivoAltaTiss->setSqlLine(1, QStringLiteral("WHERE VERSAO = :VERSAO"));
        MotivoAltaTiss->setParam(QStringLiteral("VERSAO"), versao);
        MotivoAltaTiss->open();
        if (!MotivoAltaTiss->isEmpty()) {
            MotivoAltaTiss->first();
            return;
        }
        MotivoAltaTiss->close();
        MotivoAltaTiss->setParam(QStringLiteral("VERSAO"), QStringLiteral("Todos"));
    } else {
        MotivoAltaTiss->setSqlLine(1, QStringLiteral("WHERE (VERSAO IS NULL) OR (VERSAO = '')"));
    }
    MotivoAltaTiss->open();
    MotivoAltaTiss->first();
}

void TCad_CPS::DestacaAbaAtiva()
{
    QTabBar* barra = m_ui->PageControl1->tabBar();
    for (int i = 0; i < barra->count(); ++i) barra->setTabTextColor(i, i == barra->currentIndex() ? QColor(Qt::blue) : QColor(Qt::black));
}

void TCad_CPS::CarregaFotoPaciente(QLabel* imagem)
{
    if (!imagem || inserindo()) return;
    const QString chave = QStringLiteral("paciente") + cps("CODIGOPAC");
    if (Foto->param(QStringLiteral("TIPO")).toString() == chave) return;
    Foto->setParam(QStringLiteral("TIPO"), chave);
    // No image bank on this installation: the default picture.
    imagem->setPixmap(QPixmap());
    imagem->setText(QStringLiteral("Sem foto"));
}

void TCad_CPS::GrupoSUS1Click() { marcaGrupoSUS(tipoConvenio() == 10 || convenioCampo("A_NOME") == QLatin1String("SUS")); }

void TCad_CPS::marcaGrupoSUS(bool sus)
{
    GrupoSUS1->setChecked(sus);
    for (const char* c : {"AIH_APRES", "SERVICO", "CLASSIFICACAO", "APRESENTACAO", "GRUPOSUS"})
        mostraColunaGrade(m_ui->GridProcedimento, QLatin1String(c), sus);
}

void TCad_CPS::Parceiro1Click()
{
    Parceiro1->setChecked(!Parceiro1->isChecked());
    mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("CREMEBSOL"), Parceiro1->isChecked());
}

void TCad_CPS::SpeedButton30Click()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty()) return;
    // The totals and the lines' prices are written again.
    ExigeDireito(Direito::Alterar);
    const int plano = regra::inteiro(c, "CODIGOPLA");
    if (!containt::Recalcula(!m_ui->pnListaCPS->isHidden(), m_ui->PageControl1->currentWidget() == m_ui->Tela3)) return;
    // The outpatient totals follow the new prices.
    if (plano != 3 && plano != 9) {
        Dados()->CalculaTotalCPS();
        c->refresh();
    }
}
