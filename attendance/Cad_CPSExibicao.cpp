// What the attendance window shows and allows for the attendance of the
// current row: header colour, coded lists, insurer fields, pages by type,
// and the public-system charges of a discharged observation stay.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QTime>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QPalette>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include <initializer_list>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSMenusImpressao.h"
#include "attendance/FrCPR.h"
#include "attendance/InfoInternaMulher.h"
#include "attendance/Cad_CPSInterno.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosPacientes.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_CPS.h"

namespace {

// Brings the attendance window into line with the row it stands on. DataSourceDataChange is the
// full pass: it reads the attendance type and the insurer kind once, then sets menus, captions,
// colours, lists and pages from them, later steps overriding earlier ones. Visibility is held back
// during the pass and applied together at its end. The page-change and click handlers apply parts
// of the same rules between row moves, and open the queries of the page in view. Showing a row is
// not purely a read: cobrancasSUS and garanteCodigoSUS can add a charge item to the account.
QStringList cadCpsRegimes(int tipo)
{
    QStringList amb{QStringLiteral("0-Outros"), QStringLiteral("1-Domiciliar (A)"), QStringLiteral("2-Remoção (B)"),
                    QStringLiteral("C-Tratamento Seriado"), QStringLiteral("4-SADT(D)"), QStringLiteral("5-Consulta(Usar o P)"),
                    QStringLiteral("E-Ambulatórial Clinico"), QStringLiteral("F-Ambulatório Cirurgico"), QStringLiteral("G-Ambulatórial Obstetrico"),
                    QStringLiteral("P-Consulta"), QStringLiteral("T-Suporte Mendicamentoso"), QStringLiteral("O-Ambulatório Oncologia"),
                    QStringLiteral("Q-Programa de Endocrinopatia")};
    if (tipo == 1) return amb;
    if (tipo == 2) {
        // The new entry is placed by looking up the exact text "P-Consulta", now at index 9, so N
        // takes 9 and P moves to 10. If that text is reworded in the list alone, indexOf gives -1,
        // which is no valid insert position.
        amb.insert(amb.indexOf(QStringLiteral("P-Consulta")), QStringLiteral("N-Pronto Socorro"));
        return amb;
    }
    return {QStringLiteral("H-Internação-Clinica"), QStringLiteral("I-Internação-Cirurgica"), QStringLiteral("J-Internação-Obstetrica"),
            QStringLiteral("S-Internação-SADT"), QStringLiteral("K-Hospital dia Cirurgico"), QStringLiteral("L-Hospital Dia Clinico"),
            QStringLiteral("M-Hospital Dia Obstétrico")};
}

}  // namespace

// The order of the steps is part of the rules, since a control ends in the state of its last
// write. For kind 13, w_ValidadeGuia is shown by the common part of step 4, hidden by the kind's
// branch, shown again in step 19 and hidden for good in step 20. A new rule for one of these
// controls belongs after the last step that touches it.
void TCad_CPS::DataSourceDataChange()
{
    db::DataSet* c = cps1();
    // A data change raised while the pass is running returns here instead of starting a second
    // pass inside the first.
    if (!c->active() || m_mostrando) return;
    m_mostrando = true;
    // The destructor runs on each way out, an exception included. Were m_mostrando left true, the
    // window would ignore later row moves; were m_adiaVisibilidade left true, visibility changes
    // would stay held back. Both flags are lowered before aplicaVisibilidade carries out what the
    // pass collected.
    struct Fim {
        TCad_CPS& j;
        ~Fim()
        {
            j.m_mostrando = false;
            j.m_adiaVisibilidade = false;
            j.aplicaVisibilidade();
        }
    } fim{*this};
    m_adiaVisibilidade = true;
    TDados* d = Dados();
    posicionaConvenio();
    const int t = tipo();
    // The insurer's flags read in this pass ask once whether the shared
    // insurer list stands on the attendance's insurer.
    const bool doAtendimento = convenioDoAtendimento();
    // An empty or non-numeric FROMCONVENIO becomes 0, which matches none of the special kinds and
    // so follows the plain insurer's branches.
    const int kind = convenioCampo("FROMCONVENIO", doAtendimento).toInt();
    const bool sus = kind == 10;
    const bool internacao = t == 3 || t == 7 || t == 9;
    // 1. The account menu's items: a public-system attendance keeps only
    // its own (the password column and the change of period); another
    // kind shows them all, the change of period not for a plain insurer.
    ContaAmbLimpaFiltro();
    // Hidden first for each row; the type 7 branch of step 12 shows it again while the window is
    // browsing.
    mostra(m_ui->PanelFILTROAIH, false);
    {
        QAction* competencia = acaoDoMenu(m_acaoCompetencia, MenuConta, "MudarCompetncia1");
        QAction* senha = acaoDoMenu(m_acaoSenha, MenuConta, "Senha1");
        for (QAction* a : MenuConta->actions()) {
            // These three items are left as they are; the check mark of GrupoSUS1 is settled in
            // step 18.
            if (a == GrupoSUS1 || a == Parceiro1 || a == FornecedorNotaFiscal1) continue;
            if (a != competencia)
                a->setVisible(!sus || a == senha);
            else if (sus || (kind != 2 && kind != 18 && kind != 13))
                a->setVisible(sus);
        }
    }
    // 2. Header colour by type.
    cadcps::pintaCabecalho(m_ui->PanelTop, t);
    // 3. Regime list of the type.
    const int tipoLista = t == 1 ? 1 : t == 2 ? 2 : 3;
    // The list is rebuilt only when its kind changes. Type 3 and types 4 and up share list 3, so a
    // move from a type 3 row to a type 9 row leaves the combo box untouched, while a move to a
    // type 2 row refills it.
    if (m_regimesDoTipo != tipoLista) {
        cadcps::poeItens(m_ui->w_TPAtend, cadCpsRegimes(tipoLista));
        m_regimesDoTipo = tipoLista;
    }
    if (QAction* beiraLeito = acaoDoMenu(m_acaoBeiraLeito, PopAtendimento, "MFichaBeiraLeito1")) menusimpcps::mostraSe(beiraLeito, t != 1);
    // 4. Insurer fields.
    // The rules' controls are the form's own: no look-up by name per move.
    const Ui::TCad_CPS& f = *m_ui;
    const auto varios = [this](std::initializer_list<QWidget*> controles, bool v) {
        for (QWidget* w : controles) mostra(w, v);
    };
    QWidget* const autorizacao[] = {f.Label22, f.w_Autorizacao, f.SpeedButton59, f.Label26, f.w_DataAutoriza, f.SpeedButton55, f.DBEdit22, f.Label79};
    QWidget* const auditoriaRel[] = {f.x_Rat, f.w_Rat, f.x_Rat1, f.w_Rat1, f.w_DataRat, f.x_DataRat};
    mostra(m_ui->FichaApac, false);
    m_ui->Label83->setText(QStringLiteral("Protocolo"));
    varios({f.DBEdit22, f.Label79, f.Label26, f.w_DataAutoriza, f.SpeedButton55, f.Label30, f.w_ValidadeGuia, f.SpeedButton3, f.DBEdit27, f.Label98, f.webServiceAutorizacao, f.webserviceCancela},
           true);
    varios({f.w_MordadordeRua, f.BotaoBuscarAIH}, false);
    for (const char* col : {"SUSCNPJ", "SUSNOTA", "ORDEM", "TRATAMENTO"}) mostraColunaGrade(m_ui->GridProcedimento, QLatin1String(col), false);
    // Either sign is enough to hide the guide buttons: a MOSTRAGUIA of "1" on the insurer or a
    // TIPOEMPRESA of 3 on the company. The result is read in the last branch below, so kinds 99,
    // 13 and 10 do not depend on it.
    const bool guiaOculta = convenioCampo("MOSTRAGUIA", doAtendimento) == QLatin1String("1") ||
                            regra::txAberto(DadosEmpresa()->Empresas, "TIPOEMPRESA").trimmed() == QLatin1String("3");
    if (kind == 99) {
        m_ui->Label7->setText(QStringLiteral("ASO"));
    } else if (kind == 13) {
        for (QWidget* w : autorizacao) mostra(w, false);
        for (QWidget* w : auditoriaRel) mostra(w, false);
        varios({f.webServiceAutorizacao, f.webserviceCancela, f.DBEdit27, f.Label98, f.Label30, f.w_ValidadeGuia, f.SpeedButton3, f.SpeedButtonGuia}, false);
        varios({f.Orcamento, f.SpeedButton13}, true);
        m_ui->Label7->setText(QStringLiteral("NF"));
        m_ui->Panel25->setMaximumHeight(38 * 4);
    } else if (sus) {
        for (QWidget* w : autorizacao) mostra(w, false);
        for (QWidget* w : auditoriaRel) mostra(w, false);
        varios({f.webServiceAutorizacao, f.webserviceCancela, f.DBEdit27, f.Label98, f.SpeedButtonGuia}, false);
        varios({f.BotaoBuscarAIH, f.w_MordadordeRua, f.w_corrigiresp, f.MudaTratamento, f.FichaApac, f.SpeedButton13}, true);
        m_ui->Label27->setText(QStringLiteral("Tipo de Atendimento"));
        m_ui->Label83->setText(QStringLiteral("SisReg"));
        // The four columns were hidden above for each row and come back here for a public-system
        // row of type 7, so they do not linger when the next row is of another type.
        if (t == 7)
            for (const char* col : {"SUSCNPJ", "SUSNOTA", "ORDEM", "TRATAMENTO"}) mostraColunaGrade(m_ui->GridProcedimento, QLatin1String(col), true);
    } else {
        for (QWidget* w : autorizacao) mostra(w, true);
        for (QWidget* w : auditoriaRel) mostra(w, false);
        m_ui->Label27->setText(QStringLiteral("Tipo Atend. TISS (Campo 32)"));
        m_ui->Label7->setText(QStringLiteral("Guia"));
        mostra(f.SpeedButton13, !guiaOculta);
        mostra(f.SpeedButtonGuia, !guiaOculta && (t == 3 || t == 9));
    }
    // 5.
    mostra(m_ui->SpeedButton7, sus);
    const QString motivo = cps("MOTIVO");
    // A MOTIVO of "2" enables the item; any other value, an empty one included, disables it.
    if (QAction* obito = acaoDoMenu(m_acaoObito, PopAtendimento, "KFichadeObito1")) obito->setEnabled(motivo == QLatin1String("2"));
    // 6. Admission page.
    if (t == 4)
        mostra(f.TelaInternamento, false);
    else
        mostra(f.TelaInternamento, internacao || xLeitoEmergencia == QLatin1String("S"));
    // 7. Invoice marker and room.
    const double fatura = regra::num(c, "FATURA");
    mostra(m_ui->ImagemEnviado, fatura != 0);
    mostra(m_ui->w_NumFatura, fatura != 0);
    // The number arrives as a double. Without the cast, QString::number would use six significant
    // digits, and invoice 1234567 would read "1.23457e+06".
    m_ui->w_NumFatura->setText(fatura != 0 ? QStringLiteral("Fat: ") + QString::number(static_cast<qint64>(fatura)) : QString());
    const QString consultorio = cps("CONSULTORIO");
    m_ui->w_Consultorio->setText(consultorio.isEmpty() ? QString() : QStringLiteral("Consultório: ") + consultorio);
    // 8-11.
    const bool aih = internacao || (t == 4 && sus);
    // Type 4 gets this page only under the public system. paginasPorTipoInternamento works out the
    // same condition for itself, so a change here must be made there too.
    mostra(f.tsAIH, aih);
    const QString marcada = cps("MARCACAO");
    // An empty MARCACAO and a "0" mean the same: nothing marked.
    const bool marcacao = !marcada.isEmpty() && marcada != QLatin1String("0");
    // The button needs the window to be browsing, while the label below also stays during an edit
    // and goes only while a row is being inserted.
    mostra(m_ui->SpeedButton18, marcacao && navegando());
    mostra(m_ui->Label36, marcacao && !inserindo());
    const bool recibo = kind == 13 || t == 3 || t == 9 || LeParametro(QStringLiteral("ProducaoPorUnidade")) == QLatin1String("S");
    mostra(m_ui->w_Recibo, recibo);
    mostra(m_ui->CheckBox11, recibo);
    mostra(f.Tela1, t == 1 || t == 2 || t == 7);
    // 12. By type.
    const QString versao = convenioCampo("VERSAO_SCHEMA", doAtendimento);
    if (t == 1 || t == 2) {
        varios({f.DBEdit3, f.Label16, f.BitBtn3}, true);
        mostra(f.GrupoAns, versao != QLatin1String("3.04.00") && versao != QLatin1String("3.03.03") && versao != QLatin1String("3.03.02"));
        mostra(f.GrupoIntOutros, false);
        varios({f.Label79, f.DBEdit21, f.TabSheet7}, true);
        if (!motivo.isEmpty()) Convmotivoaltatiss();
        m_ui->Label76->setText(sus ? QStringLiteral("Destino") : QStringLiteral("Saida Consulta"));
    } else if (t == 7) {
        // Merely moving onto a type 7 row can write a charge item to the database. The step is
        // skipped during an insert or an edit, when the row may still change.
        if (navegando()) {
            mostra(m_ui->PanelFILTROAIH, true);
            cobrancasSUS();
        }
        varios({f.DBEdit3, f.Label16, f.GrupoAns}, false);
        varios({f.BitBtn3, f.GrupoIntOutros}, true);
        if (!motivo.isEmpty()) Convmotivoaltatiss();
        m_ui->Label76->setText(QStringLiteral("Destino"));
    } else {
        varios({f.DBEdit3, f.Label16, f.BitBtn3, f.DBEdit21}, false);
        // The versions are compared as whole texts, and an empty or unlisted one shows the group.
        // This list has one version more than the one for types 1 and 2: with 3.05.00 the group
        // shows on a type 1 row and is hidden on a type 3 row.
        mostra(f.GrupoAns, versao != QLatin1String("3.05.00") && versao != QLatin1String("3.04.00") && versao != QLatin1String("3.03.03") &&
                               versao != QLatin1String("3.03.02"));
        varios({f.GrupoIntOutros, f.Acompanhante}, true);
        if (!motivo.isEmpty()) Convmotivoaltatiss();
    }
    // 14. Pages by internment type.
    const QString tipoInternamento = cps("TIPOATEND1");
    // Passing false marks a row move, not a page switch, so the current page is not changed by
    // this call. It may overwrite the visibility that steps 6 and 8 gave to TelaInternamento and
    // tsAIH, and therefore has to come after them.
    paginasPorTipoInternamento(false, t, sus, tipoInternamento);
    // 15.
    tipoPlanserv();
    mostra(m_ui->GrupoGravidade, t == 2);
    const bool status9 = cps("STATUS") == QLatin1String("9");
    mostra(m_ui->w_Ds1, status9);
    mostra(m_ui->w_DS2, status9);
    // 16. Accident list by TISS version.
    {
        QStringList acidente{QStringLiteral("0-de Trabalho"), QStringLiteral("1-de Transito"), QStringLiteral("2-Outros")};
        if (versao == QLatin1String("4.01.00") || versao == QLatin1String("4.02.00")) acidente << QStringLiteral("9-Não Acidente");
        // Comparing counts is enough because the two lists differ only by the fourth entry: three
        // items for older versions, four for 4.01.00 and 4.02.00. A list that changed its texts
        // but kept its length would not be reloaded.
        if (m_ui->w_IndicaAcidente->count() != acidente.size()) cadcps::poeItens(m_ui->w_IndicaAcidente, acidente);
    }
    // 18. Public-system columns.
    for (const char* col : {"AIH_APRES", "SERVICO", "CLASSIFICACAO", "APRESENTACAO"}) mostraColunaGrade(m_ui->GridProcedimento, QLatin1String(col), sus);
    // Without the installation key the column is not touched at all, neither shown nor hidden.
    if (ChaveInstalacao(QStringLiteral("ExibirSenhaProcedimento"))) mostraColunaGrade(m_ui->GridProcedimento, QStringLiteral("SENHA"), sus);
    // A public-system row sets the mark. For another kind a mark already set survives only if the
    // insurer's A_NOME is exactly "SUS"; an unset mark stays unset.
    if (sus)
        marcaGrupoSUS(true);
    else if (GrupoSUS1->isChecked())
        marcaGrupoSUS(convenioCampo("A_NOME", doAtendimento) == QLatin1String("SUS"));
    // 19.
    mostra(m_ui->PanelMaquineta, false);
    // Gives the rows of all kinds the same starting point, undoing part of step 4, before step 20
    // takes away what kinds 13 and 10 do not use. Moved after step 20, it would bring those
    // controls back.
    varios({f.w_ValidadeGuia, f.Label30, f.SpeedButton3, f.PanelMarqueting, f.webServiceAutorizacao, f.webserviceCancela}, true);
    for (QWidget* w : auditoriaRel) mostra(w, true);
    m_ui->Panel25->setMaximumHeight(QWIDGETSIZE_MAX);
    mostra(m_ui->BotaoBuscarAIH, false);
    mostra(m_ui->BotaoCID10, !(sus && t == 7));
    // 20. Second pass by insurer kind.
    if (kind == 2 || kind == 18) {
        mostra(m_ui->PanelMaquineta, true);
        mostra(m_ui->w_grupoSUS, false);
        m_ui->w_grupoSUS->setProperty("Tag", 0);
    } else if (kind == 13) {
        for (QWidget* w : autorizacao) mostra(w, false);
        for (QWidget* w : auditoriaRel) mostra(w, false);
        varios({f.webServiceAutorizacao, f.webserviceCancela, f.DBEdit27, f.Label98, f.Label30, f.w_ValidadeGuia, f.SpeedButton3, f.SpeedButtonGuia}, false);
        varios({f.Orcamento, f.SpeedButton13}, true);
        m_ui->Label7->setText(QStringLiteral("NF"));
        mostra(m_ui->w_grupoSUS, false);
    } else if (sus) {
        mostra(m_ui->BotaoBuscarAIH, true);
        varios({f.webServiceAutorizacao, f.webserviceCancela, f.PanelMarqueting, f.w_ValidadeGuia, f.Label30, f.SpeedButton3, f.Label16, f.DBEdit3}, false);
        for (QWidget* w : auditoriaRel) mostra(w, false);
        mostra(m_ui->w_grupoSUS, true);
        m_ui->w_grupoSUS->setProperty("Tag", 1);
    } else {
        mostra(m_ui->w_grupoSUS, false);
    }
    // 21. Financial page: the receivable of this attendance.
    if (d->xExportarFinanceiro == QLatin1String("S") && !cps("PRINCIPAL").isEmpty()) {
        // This part is reached only when the export is on and PRINCIPAL is filled; otherwise the
        // financial page keeps its state.
        const bool particular = convenioCampo("PARTICULAR") == QLatin1String("S");
        mostra(f.TabSheet10, particular);
        if (particular && SGBD()->Financeiro) {
            try {
                db::Query q(SGBD()->Financeiro, SGBD()->TransFinanceiro);
                q.setSql(QStringList{QStringLiteral("SELECT NUMEROCPR"), QStringLiteral("FROM CPR1"), QStringLiteral("WHERE DOCUMENTO = :DOCUMENTO")});
                // The receivable is found by a text key made of the prefix and the attendance
                // code: attendance 1234 is looked up as "CPS1234".
                q.setParam(QStringLiteral("DOCUMENTO"), QStringLiteral("CPS") + cps("CODIGOCPS"));
                q.open();
                // Another attendance's instalments never stay on the page.
                m_ui->FrCPR1->LoadCPR(q.isEmpty() ? 0 : regra::inteiro(&q, "NUMEROCPR"));
            } catch (...) {
                // A failing financial database costs only this page: the error is logged and
                // shown, and the steps below still run.
                os::logSwallowed("TCad_CPS::DataSourceDataChange financeiro");
                ui::error(QStringLiteral("Erro ao tentar exportar para o banco financeiro"));
            }
        }
    }
    // 22.
    {
        // A tab's text set again lays the tab bar out again.
        const int aba = m_ui->PageControl1->indexOf(m_ui->TelaInternamento);
        mudaTextoAba(m_ui->PageControl1, aba, internacao ? QStringLiteral("Internamento - F9") : QStringLiteral("Leito - F9"));
    }
    varios({f.TabSheet8, f.tsMedAcomp, f.tsNutricao}, internacao);
    mostra(m_ui->CheckBox6, t != 1);
    mostra(m_ui->CheckBox2, t != 1);
    m_ui->SpeedButton2->setEnabled(!regra::nulo(c, "DATASAIDA"));
    // 23. Cancelled colour.
    if (xMudarCorCPSCancelado == QLatin1String("S")) {
        // White is set explicitly for the other situations, because the colour of a cancelled row
        // would otherwise stay on the panels after moving to the next one.
        const QColor cor = cps("A_SITUACAO") == QLatin1String("7") ? QColor(0xFF, 0x00, 0xFF) : QColor(Qt::white);
        for (QWidget* w : {static_cast<QWidget*>(m_ui->PanelCPS1), static_cast<QWidget*>(m_ui->Panel12), static_cast<QWidget*>(m_ui->GroupBox1)}) {
            QPalette p = w->palette();
            p.setColor(QPalette::Window, cor);
            w->setPalette(p);
            // Qt paints the Window colour of a child widget only when the widget fills its own
            // background, so the palette alone would not show.
            w->setAutoFillBackground(true);
        }
    }
    // 25. Patient, obstetric button, photo.
    if (const QString paciente = cps("CODIGOPAC"); !paciente.isEmpty()) d->FixaPaciente(paciente);
    m_ui->DBText1->setText(cps("A_NOME"));
    m_ui->DBText4->setText(regra::nulo(c, "CONFERIDODATA") ? QString() : regra::data(c, "CONFERIDODATA").toString(QStringLiteral("dd/MM/yyyy")));
    {
        // setChecked emits toggled when the state changes, which a handler could not tell from a
        // user's click; the blocker keeps a row move from looking like an edit.
        const QSignalBlocker b(m_ui->DBCheckBox1);
        // Billing marks a reviewed attendance "1" (Ctrl+F2); older rows hold "S".
        const QString conferido = cps("CONFERIDO");
        m_ui->DBCheckBox1->setChecked(conferido == QLatin1String("1") || conferido == QLatin1String("S"));
    }
    mostra(m_ui->BotaoObstetrica, obstetrica::Visivel(tipoInternamento, t));
    CarregaFotoPaciente(m_ui->Foto1);
    // Totals bar and the page of what was deleted.
    mostraTotais();
    // The list on this page belongs to one attendance, so when the page is in view it has to be
    // queried again for the new row. When it is not, the query waits until the user opens the
    // page.
    if (m_ui->PageControl3->currentWidget() == m_ui->TabSheet7) PageControl3Change();
    // 26.
    mostra(m_ui->SpeedButtonCodigoCompativel, sus);
    if (sus && t == 7) {
        // The visibility set so far is still held back by m_adiaVisibilidade. It is applied now so
        // that tsAIH is in place before it is made the current page.
        aplicaVisibilidade();
        aplicaAbasAdiadas(m_ui->PageControl2);
        m_ui->PageControl2->setCurrentWidget(m_ui->tsAIH);
    }
    ValidaLancMarcEmg();
    sincronizaMaquinetas();
}

// Finds a menu item by object name and keeps it in the caller's pointer, so the search is not
// repeated on each row move. A QPointer turns null when its action is destroyed, and the next call
// then searches again. With no menu or no match the result is null, which callers must test before
// use; a miss is not remembered.
QAction* TCad_CPS::acaoDoMenu(QPointer<QAction>& guardada, const QMenu* menu, const char* nome)
{
    if (guardada || !menu) return guardada.data();
    for (QAction* a : menu->actions())
        if (a->objectName() == QLatin1StringView(nome)) {
            guardada = a;
            break;
        }
    return guardada.data();
}

// For callers that do not hold the row's values yet: reads type, insurer kind and TIPOATEND1 from
// the current row and passes them on.
void TCad_CPS::paginasPorTipoInternamento(bool naTroca)
{
    paginasPorTipoInternamento(naTroca, tipo(), tipoConvenio() == 10, cps("TIPOATEND1"));
}

// Decides whether Tela3, TelaInternamento and tsAIH are shown, and opens or closes the datasets
// behind them to match. naTroca is true when the user has switched pages and false on a row move;
// only a switch may move the user off a page that disappears.
void TCad_CPS::paginasPorTipoInternamento(bool naTroca, int t, bool sus, const QString& tipoInternamento)
{
    const bool aih = t == 3 || t == 7 || t == 9 || (t == 4 && sus);
    QTabWidget* pc = m_ui->PageControl1;
    const auto visivel = [this](QWidget* p) { return mostrado(p); };
    // This is a text comparison: "" and "0" sort before "1" and count as no internment type, while
    // "1", "2" or "10" go on to the second half.
    if (tipoInternamento < QLatin1String("1")) {
        // There is work to do only while one of the two pages is still shown. A type 9 row is left
        // alone on a row move and handled when the page is switched.
        if ((visivel(m_ui->Tela3) || visivel(m_ui->TelaInternamento)) && (t != 9 || naTroca)) {
            mostra(m_ui->Tela3, false);
            mostra(m_ui->TelaInternamento, xLeitoEmergencia == QLatin1String("S") || t == 7 || t == 3);
            mostra(m_ui->tsAIH, aih);
            // The user is standing on the page just hidden. The hiding is applied first, then
            // Tela1 becomes the current page.
            if (naTroca && pc->currentWidget() == m_ui->Tela3) {
                aplicaVisibilidade();
                pc->setCurrentWidget(m_ui->Tela1);
            }
            // With xLeitoEmergencia other than "S", the page was just shown for types 3 and 7
            // alone, so in effect this closes the lists for type 3. Types 2 and 7 open them on the
            // next line.
            if (visivel(m_ui->TelaInternamento) && xLeitoEmergencia != QLatin1String("S") && t != 2 && t != 7) fechaAlasLeitos();
            if (t == 7 || t == 2) abreAlasLeitos();
            // With no internment type there is nothing for these datasets to show, so rows of an
            // earlier attendance are not kept open.
            for (db::DataSet* ds : {DadosInternacao()->Inter2, DadosInternacao()->Inter3, DadosInternacao()->Inter32, DadosInternacao()->Tratamento})
                if (ds) ds->close();
        }
        return;
    }
    mostra(m_ui->TelaInternamento, t != 4);
    mostra(m_ui->tsAIH, aih);
    abreAlasLeitos();
    // Tela3 needs all three: the permission to enter internment accounts, type 3 or 9, and an
    // insurer outside the public system. Even then it stays hidden while the attendance is still
    // being inserted.
    if (PodeLancarContaInternamento && (t == 3 || t == 9) && !sus) {
        if (inserindo()) {
            mostra(m_ui->Tela3, false);
        } else {
            mostra(m_ui->Tela3, true);
            if (DadosInternacao()->Inter2 && !DadosInternacao()->Inter2->active()) DadosInternacao()->Inter2->open();
            // Inter3 and Inter32 take turns: with TabSheet4 in front Inter3 is open and Inter32
            // closed, on another tab the reverse, so only the list in view is loaded.
            const bool honorarios = m_ui->PageControl4->currentWidget() == m_ui->TabSheet4;
            if (DadosInternacao()->Inter3) honorarios ? DadosInternacao()->Inter3->open() : DadosInternacao()->Inter3->close();
            if (DadosInternacao()->Inter32) honorarios ? DadosInternacao()->Inter32->close() : DadosInternacao()->Inter32->open();
        }
    } else if (sus || !PodeLancarContaInternamento || !(t == 3 || t == 9)) {
        // The condition is the exact opposite of the first one, so Tela3 is settled in each case
        // and keeps no state from the previous row.
        mostra(m_ui->Tela3, false);
    }
}

// Chooses the charge code of a discharged stay from the CORONAVIRUS mark, the group, the main
// procedure and the age, and has garanteCodigoSUS add it. One call adds at most one code. Without
// browsing state, an open CPS2 or a discharge date it returns silently.
void TCad_CPS::cobrancasSUS()
{
    TDados* d = Dados();
    db::DataSet* c = cps1();
    if (!navegando() || !DadosConta()->CPS2->active() || regra::nulo(c, "DATASAIDA")) return;
    // Must come before NASC is read, so that the patient dataset stands on this attendance's
    // patient.
    d->FixaPaciente(cps("CODIGOPAC"));
    const QDate nasc = regra::data(DadosPacientes()->Paciente, "NASC").date();
    // The age is taken at the discharge and not today, so opening the same row years later leads
    // to the same code.
    const int anos = cadcps::idade(nasc, regra::data(c, "DATASAIDA").date());
    // This mark takes the place of the rules below: the method returns even when no code was
    // added, as for an adult whose A_TIPO is not "3". It is tested before CalcAutDiariaConvSUS and
    // so does not depend on that setting.
    if (cps("CORONAVIRUS") == QLatin1String("C")) {
        if (anos < 18)
            garanteCodigoSUS(QStringLiteral("02010300"));
        else if (cps("A_TIPO") == QLatin1String("3"))
            garanteCodigoSUS(QStringLiteral("02010296"));
        return;
    }
    if (d->CalcAutDiariaConvSUS != QLatin1String("S")) return;
    const QString grupo = cps("GRUPOSUS");
    const QString principal = cps("PRINCIPAL");
    if (grupo == QLatin1String("03") && principal.startsWith(QLatin1String("100"))) {
        garanteCodigoSUS(QStringLiteral("02010032"));
    } else if (grupo == QLatin1String("04") && principal.startsWith(QLatin1String("11"))) {
        // Tested before the plain group 04 branch: a PRINCIPAL starting with "11" gets this code
        // whatever the age.
        garanteCodigoSUS(QStringLiteral("02010032"));
    } else if (grupo == QLatin1String("04")) {
        // A refused age code leaves no half-typed item behind, and no message.
        try {
            if (anos < 18)
                garanteCodigoSUS(QStringLiteral("02010024"));
            else if (anos <= 59)
                garanteCodigoSUS(QStringLiteral("02010016"));
            else if (anos > 60)
                garanteCodigoSUS(QStringLiteral("02010040"));
        } catch (...) {
            // Only this branch swallows a failure. From the other branches the exception goes on
            // to the caller.
            os::logSwallowed("TCad_CPS::cobrancasSUS");
            // garanteCodigoSUS cancels an item left in Insert; this also covers one left in Edit.
            if (DadosConta()->CPS2->state() == db::State::Insert || DadosConta()->CPS2->state() == db::State::Edit) DadosConta()->CPS2->cancel();
        }
    }
}

// Adds the code to the attendance once, with quantity 1, and does nothing if it is already stored.
// On failure the new item is cancelled and the exception passed on, so the caller decides whether
// the user hears of it.
void TCad_CPS::garanteCodigoSUS(const QString& codigo)
{
    db::DataSet* itens = DadosConta()->CPS2;
    // The item is looked up in the database, not only in the rows the grid
    // shows: a code posted once is never posted again for the attendance.
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 INDICE FROM CPS2 WHERE CODIGOCPS2 = :CPS AND CODIGOAMB = :CODIGO"));
    q.setParam(QStringLiteral("CPS"), cps("CODIGOCPS").toInt());
    q.setParam(QStringLiteral("CODIGO"), codigo);
    q.open();
    if (!q.isEmpty()) return;
    itens->append();
    try {
        // Dated at the discharge, as the stay it charges ends then: the code
        // is priced for that day.
        const QDateTime saida = regra::data(cps1(), "DATASAIDA");
        // DATA holds the day alone and HORA the full moment: a discharge on 12 March at 14:30
        // gives DATA 12 March 00:00 and HORA 12 March 14:30.
        regra::poe(itens, "DATA", QDateTime(saida.date(), QTime(0, 0)));
        regra::poe(itens, "HORA", saida);
        regra::poe(itens, "GRUPOSUS", QStringLiteral("08"));
        regra::poe(itens, "CODIGOAMB", codigo);
        regra::poe(itens, "QUANTIDADE", 1);
        // ORDEM is filled only when the open dataset carries that field.
        if (itens->findField(QStringLiteral("ORDEM"))) regra::poe(itens, "ORDEM", 99);
        itens->post();
    } catch (...) {
        if (itens->state() == db::State::Insert) itens->cancel();
        throw;
    }
    // Reopened so that the grid shows the item as the database stored it.
    itens->close();
    itens->open();
}

void TCad_CPS::AtualizarPageControl()
{
    QWidget* ativa = m_ui->PageControl1->currentWidget();
    if (ativa == m_ui->TodosCPS) {
        Procedimentos->close();
        Procedimentos->setParam(QStringLiteral("CODIGOPAC"), cps("CODIGOPAC").toInt());
        Procedimentos->open();
    } else {
        Procedimentos->close();
    }
}

// Opens the queries of the page just entered and closes most of those of the pages left, so that
// hidden pages cost no reading.
void TCad_CPS::PageControl1Change()
{
    DestacaAbaAtiva();
    QWidget* ativa = m_ui->PageControl1->currentWidget();
    const int t = tipo();
    // 2.
    if (ativa == m_ui->TodosCPS && !cps("CODIGOPAC").isEmpty())
        AtualizarPageControl();
    else
        Procedimentos->close();
    // 3. Exams requested from yesterday to tomorrow.
    if (ativa == m_ui->TabSheet13) {
        const QDate hoje = QDate::currentDate();
        Exames->close();
        // The dates are written into the SQL text, not passed as parameters, so the line is
        // replaced at each visit. On 10 March 2024 the range is '09.03.2024' to '11.03.2024'.
        Exames->setSqlLine(1, QStringLiteral("FROM EXAMES_SOLICITACAO('%1','%2') WHERE CODIGOPLA=2")
                                  .arg(hoje.addDays(-1).toString(QStringLiteral("dd.MM.yyyy")), hoje.addDays(1).toString(QStringLiteral("dd.MM.yyyy"))));
        Exames->open();
    } else {
        Exames->close();
    }
    // 4.
    if (ativa == m_ui->Tela2) {
        // Closing before opening forces a fresh read, so entries added since the last visit appear
        // in the two lists filled below.
        TissTipoSaida->close();
        TissTipoSaida->open();
        Markting->close();
        Markting->open();
        cadcps::preencheLista(m_ui->w_TipoSaida, TissTipoSaida, QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"));
        cadcps::preencheLista(m_ui->w_Marketing, Markting, QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    } else {
        TissTipoSaida->close();
    }
    // 5-6.
    if (ativa != m_ui->Imagens) paginasPorTipoInternamento(true);
    if (t == 2 || t == 7) abreAlasLeitos();
    // 8. Reception list of the day.
    if (ativa == m_ui->TabSheet12) {
        CheckBox3Click();
    } else {
        ListaPaciente->close();
    }
    // 9.
    if (ativa == m_ui->TelaInternamento) {
        ui::runGuarded([] {
            if (DadosEmpresa()->Clinicas && !DadosEmpresa()->Clinicas->active()) DadosEmpresa()->Clinicas->open();
        });
        abreAlasLeitos();
        const bool internacao = t == 3 || t == 7 || t == 9;
        mostra("TabSheet8", internacao);
        mostra("tsMedAcomp", internacao);
        mostra("tsNutricao", internacao);
        m_ui->PageControl1->setTabText(m_ui->PageControl1->indexOf(m_ui->TelaInternamento),
                                       internacao ? QStringLiteral("Internamento - F9") : QStringLiteral("Leito - F9"));
    }
}

// Reacts to the choice in the list itself, without waiting for the row to hold it. It sets
// visibility only and opens or closes no dataset.
void TCad_CPS::w_TipoAtend1Click()
{
    const int t = tipo();
    const bool sus = tipoConvenio() == 10;
    // Index -1 is an empty selection and 0 the first entry; both count as no internment type.
    if (m_ui->w_TipoAtend1->currentIndex() <= 0) {
        mostra("Tela3", false);
        mostra("TelaInternamento", xLeitoEmergencia == QLatin1String("S") || t == 7 || t == 3);
        mostra("tsAIH", t == 3 || t == 7 || t == 9 || sus);
    } else if (t != 4) {
        mostra("TelaInternamento", true);
        mostra("Tela3", PodeLancarContaInternamento && (t == 3 || t == 9));
    } else {
        mostra("TelaInternamento", false);
        mostra("Tela3", false);
        mostra("tsAIH", false);
    }
}

// Writes the totals bar. A closed or empty dataset, or an attendance still being inserted, clears
// it, so no amounts of an earlier row remain.
void TCad_CPS::mostraTotais()
{
    db::DataSet* c = cps1();
    if (!c->active() || c->isEmpty() || inserindo()) {
        m_ui->w_Total->clear();
        return;
    }
    // The account's amounts as the database holds them now (the totals query
    // of the attendance), the discounts from the row; on a move, all from
    // the row just read.
    db::Query* totais = DadosAtendimento()->CPSTOTAL;
    // m_totaisDaLinha keeps the query from being opened here. If it stays closed or returns no
    // row, all five amounts come from the attendance row.
    if (totais && !totais->active() && !m_totaisDaLinha) ui::runGuarded([totais] { totais->open(); });
    const bool daConsulta = totais && totais->active() && !totais->isEmpty();
    static const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    const auto valor = [&](const char* nome) {
        // Chosen for each amount separately: a name the totals query does not have is read from
        // the row.
        const bool total = daConsulta && totais->findField(QLatin1String(nome));
        // Brazilian format with two decimals: 1234.5 is written "1.234,50".
        return br.toString(regra::num(total ? totais : c, nome), 'f', 2);
    };
    m_ui->w_Total->setText(QStringLiteral("Honorários: %1    Desc. no Total: %2    Valor Líquido*: %3    Mat/Med: %4    "
                                          "Desc. nos Itens/Glosa: %5")
                               .arg(valor("VALORTOTAL"), valor("DESCONTO"), valor("LIQUIDO"), valor("TOTALMATMED"), valor("GLOSA")));
}

// Runs when the user changes tabs, and from DataSourceDataChange when TabSheet7 is in view during
// a row move. Elsewhere the list of deleted items stays closed.
void TCad_CPS::PageControl3Change()
{
    if (m_ui->PageControl3->currentWidget() != m_ui->TabSheet7) {
        Deletados->close();
        return;
    }
    Deletados->close();
    Deletados->setParam(QStringLiteral("CPS"), cps("CODIGOCPS").toInt());
    Deletados->setParam(QStringLiteral("PACIENTE"), cps("CODIGOPAC").toInt());
    Deletados->open();
}
