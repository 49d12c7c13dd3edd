// The authorisation desk's request documents: printed from the current row,
// or mailed to the insurer's authorisation contact.
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "authorizations/ControleAutoriza.h"
#include "authorizations/EmpresaSolicitante.h"
#include "authorizations/EnvioSolicitacao.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "authorizations/GuiaSolicitacaoComum.h"
#include "billing_reports/Ficha_TissSolInternacao.h"
#include "clinical_documents/ReceitaComum.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "surgery/BoletimComum.h"
#include "surgery/RelatorioOPME.h"

namespace {

// Builds the desk's document buttons and menus and turns each choice into an option number, which
// goes either to ImprimeDocumento or to EnviaEmail. Both work on the current row of Solicitacao
// and get their pages from DocumentoDaLinha, which sets up the form for that option; mailing first
// passes the insurer's rule and contact checks. The forms are created on first use and kept, so
// whatever a print depends on has to be set again before each Documento call. A document without
// pages ends either path with no output. Row and state changes reach the buttons through
// atualizaDocumentos.
QString caDocCampo(db::Query* q, const char* nome) { return guiasol::campo(q, nome); }

// The parent widget owns the button, and the object name is what Qt's findChild and style sheets
// look it up by.
QPushButton* caDocBotao(QWidget* dono, const char* nome, const QString& texto, const QString& dica)
{
    auto* b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    return b;
}

// A Qt check box starts unticked, so documents go to the screen until the user ticks it.
QCheckBox* caDocCaixa(QWidget* dono, const char* nome)
{
    auto* c = new QCheckBox(QStringLiteral("Direto p/ Impressora"), dono);
    c->setObjectName(QLatin1String(nome));
    return c;
}

}  // namespace

// Grade must already have its data source and Solicitacao must exist, because the last steps
// connect to the one and read the other.
void TControleAutoriza::ligaDocumentos(QHBoxLayout* barra)
{
    Button1 = caDocBotao(this, "Button1", QStringLiteral("Solicitação"), QStringLiteral("Solicitação de Autorização"));
    CheckBox2 = caDocCaixa(this, "CheckBox2");
    BitBtn2 = caDocBotao(this, "BitBtn2", QStringLiteral("Inter (TISS)"), QStringLiteral("Solicitação de Autorização Inter (TISS)"));
    CheckBox1 = caDocCaixa(this, "CheckBox1");
    BitBtn4 = caDocBotao(this, "BitBtn4", QStringLiteral("Eletivo (TISS)"), QStringLiteral("Solicitação de Autorização Eletivo (TISS)"));
    CheckBox4 = caDocCaixa(this, "CheckBox4");
    BitBtn3 = caDocBotao(this, "BitBtn3", QStringLiteral("Imprimir OPME"), QStringLiteral("Imprimir OPME"));
    BotaoFax = caDocBotao(this, "BotaoFax", QStringLiteral("email"), QStringLiteral("Solicitação de Autorização"));
    // The order of this list is the order on the bar. Its type is spelled out because buttons and
    // check boxes have no common type the compiler could deduce.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, CheckBox2, BitBtn2, CheckBox1, BitBtn4, CheckBox4, BitBtn3, BotaoFax})
        barra->addWidget(w);
    barra->addStretch();
    // Installations that request for the executing establishment do not print these two.
    const bool paraExecutante = LeParametro(QStringLiteral("SolicitaParaExecutante")) == QLatin1String("S");
    // Visibility is settled once here; atualizaDocumentos later changes only the enabled state of
    // these buttons, so it does not bring them back.
    for (QWidget* w : std::initializer_list<QWidget*>{Button1, CheckBox2, BitBtn2, CheckBox1}) w->setVisible(!paraExecutante);

    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    connect(PopupMenu3->addAction(QStringLiteral("Enviar para Impressora")), &QAction::triggered, this,
            ui::guarded([this] { ImprimeDocumento(4, true); }));
    connect(PopupMenu3->addAction(QStringLiteral("Enviar para Tela")), &QAction::triggered, this,
            ui::guarded([this] { ImprimeDocumento(4, false); }));
    connect(PopupMenu3->addAction(QStringLiteral("Enviar por email para o Fornecedor")), &QAction::triggered, this,
            ui::guarded([this] { EnviaEmail(6); }));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const char* const opcoes[] = {"&1 - Solicitação de Autorização", "&2 - Solicitação de Autorização Inter (TISS)",
                                  "&3 - Solicitação de Autorização Eletivo (TISS)", "&4 - Imprimir OPME"};
    // The position gives the option: i = 0 sends document 1 and i = 3 sends document 4. Reordering
    // the texts would therefore mail the wrong document.
    for (int i = 0; i < 4; ++i)
        connect(PopupMenu2->addAction(QString::fromUtf8(opcoes[i])), &QAction::triggered, this,
                ui::guarded([this, i] { EnviaEmail(i + 1); }));
    connect(PopupMenu2->addAction(QStringLiteral("&5 - Laudo")), &QAction::triggered, this, ui::guarded([this] { EnviaEmail(5); }));
    connect(PopupMenu2->addAction(QStringLiteral("&6 - Enviar OPME para Fornecedor por email")), &QAction::triggered, this,
            ui::guarded([this] { EnviaEmail(6); }));

    // The box numbers do not follow the buttons: Button1 reads CheckBox2, BitBtn2 reads CheckBox1
    // and BitBtn4 reads CheckBox4, each being the box placed just after its button.
    connect(Button1, &QPushButton::clicked, this, ui::guarded([this] { ImprimeDocumento(1, CheckBox2->isChecked()); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { ImprimeDocumento(2, CheckBox1->isChecked()); }));
    connect(BitBtn4, &QPushButton::clicked, this, ui::guarded([this] { ImprimeDocumento(3, CheckBox4->isChecked()); }));
    // QMenu::popup takes screen coordinates, so the button's lower left corner is mapped to global
    // before the menu opens there.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { PopupMenu3->popup(BitBtn3->mapToGlobal(QPoint(0, BitBtn3->height()))); });
    connect(BotaoFax, &QPushButton::clicked, this, [this] { PopupMenu2->popup(BotaoFax->mapToGlobal(QPoint(0, BotaoFax->height()))); });
    auto* fonte = Grade->dataSource();
    connect(fonte, &db::DataSource::recordChanged, this, [this] { atualizaDocumentos(); });
    connect(fonte, &db::DataSource::stateChanged, this, [this] { atualizaDocumentos(); });
    atualizaDocumentos();
}

void TControleAutoriza::atualizaDocumentos()
{
    // The tests run from left to right, so the field is read only from an open query with rows. A
    // row with an empty patient name counts as no row.
    const bool temLinha = Solicitacao->active() && !Solicitacao->isEmpty() && !caDocCampo(Solicitacao, "A_NOME").isEmpty();
    for (QPushButton* b : {Button1, BitBtn2, BitBtn4, BitBtn3, BotaoFax}) b->setEnabled(temLinha);
    BitBtn3->setVisible(temLinha && caDocCampo(Solicitacao, "TEMOPME") == QLatin1String("S"));
}

// Leaves m_empresa ready for the caller to read. When the escolheEmpresa callback is set it
// replaces the dialog, and if it returns false the name and CNPJ of the earlier choice stay in
// place.
void TControleAutoriza::escolheSolicitante()
{
    if (!m_empresa) m_empresa = new TEmpresaSolicitante(this);
    if (escolheEmpresa) {
        QString nome, cnpj;
        if (escolheEmpresa(nome, cnpj)) {
            m_empresa->Nome = nome;
            m_empresa->CNPJ = cnpj;
        }
        return;
    }
    m_empresa->exec();
}

// Returns an empty document for no current row or an unknown option. Building may ask the user
// questions, so call it only once the document is really wanted.
report::Document TControleAutoriza::DocumentoDaLinha(int opcao)
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return {};
    const int numero = caDocCampo(Solicitacao, "NUMERO").toInt();
    const QString cremeb = caDocCampo(Solicitacao, "MEDRESP");
    const bool outraEmpresa = LeParametro(QStringLiteral("DadosEmpresaDiferente")) == QLatin1String("S");
    switch (opcao) {
    case 1: {
        if (!m_guia3) m_guia3 = new TGuiaAutoriza3(this);
        // The guide reads the professional's "ASSINATURA" itself once the user says yes.
        m_guia3->w_Assinatura = !guiasol::assinaturaPerguntada(cremeb, QStringLiteral("ASSINATURA")).isNull();
        m_guia3->MudarEmpresa = outraEmpresa;
        // The choice has to come before the two labels, since it creates m_empresa on first use
        // and fills the values copied here.
        if (outraEmpresa) {
            escolheSolicitante();
            m_guia3->QRLabel44 = m_empresa->Nome;
            m_guia3->QRLabel49 = empresasol::mascaraCnpj(m_empresa->CNPJ);
        }
        return m_guia3->Documento(numero);
    }
    case 2: {
        if (!m_tissInternacao) m_tissInternacao = new TFicha_TissSolInternacao(this);
        TFicha_TissSolInternacao* g = m_tissInternacao;
        // This form takes the signature image itself, from "RUBRICA", while option 1 passes only a
        // yes or no.
        g->Assinatura = guiasol::assinaturaPerguntada(cremeb, QStringLiteral("RUBRICA"));
        g->emBranco = false;
        g->MudarEmpresa = outraEmpresa;
        if (outraEmpresa) {
            escolheSolicitante();
            g->cnpj = g->w_CNPJ = empresasol::mascaraCnpj(m_empresa->CNPJ);
            g->nomeprestador = g->nomecontratadosol = m_empresa->Nome;
        } else {
            // The registered name is offered as the default and also used when the input box
            // returns no value. A name typed as "ABC" reaches the guide as "*ABC".
            const QString empresa = guiasol::campo(DadosEmpresa()->Empresas, "RAZAOSOCIAL");
            // Texts given for this print carry a "*" in front, which the guide takes off.
            g->nomecontratadosol = QLatin1Char('*') + ui::inputBox(QStringLiteral("Contratado"), QStringLiteral("Nome"), empresa).value_or(empresa);
            g->w_CNPJ = QLatin1Char('*') + guiasol::campo(DadosEmpresa()->Empresas, "CNPJ");
        }
        return g->Documento(numero);
    }
    case 3: {
        if (!m_tiss2Sol) m_tiss2Sol = new TFicha_Tiss2Sol(this);
        // The form survives between prints, so its page counter has to go back to zero each time.
        m_tiss2Sol->NumPagina = 0;
        m_tiss2Sol->MudarEmpresa = false;
        m_tiss2Sol->Assinatura = guiasol::assinaturaPerguntada(cremeb, QStringLiteral("RUBRICA"));
        return m_tiss2Sol->Documento(numero);
    }
    case 4: {
        if (!m_opme) m_opme = new TRelatorioOPME(this);
        m_opme->AssinaturaHabilitada = false;
        return m_opme->Documento(numero);
    }
    case 5: return DocumentoLaudo();
    default: return {};
    }
}

void TControleAutoriza::ImprimeDocumento(int opcao, bool direto)
{
    const report::Document doc = DocumentoDaLinha(opcao);
    if (!doc.pages.empty()) receita::mostra(doc, direto);
}

// The checks run from cheap to costly: report list, pending edit, insurer rule, contact, and only
// then the document, so the user is not asked about signatures for a message that cannot go out.
void TControleAutoriza::EnviaEmail(int opcao)
{
    if (!Solicitacao->active() || Solicitacao->isEmpty()) return;
    if (opcao == 5) {
        // The report chosen on its page; the patient's earliest when the page opens now.
        if (PageControl1->currentIndex() != 2) PageControl1->setCurrentIndex(2);
        // Changing to page 2 opens the list through the currentChanged handler; if the page was
        // already showing, that signal does not fire and the list is opened here.
        if (!LCPS1->active()) MostraLaudos();
        if (LCPS1->isEmpty()) {
            ui::warning(QStringLiteral("Nenhum laudo digitado para essa solicitação"));
            return;
        }
    }
    // A pending edit is stored first, so the document and the message are made from the saved row.
    if (Solicitacao->state() == db::State::Edit) Solicitacao->post();
    const int convenio = caDocCampo(Solicitacao, "CONVENIO").toInt();
    const enviosol::Regra regra = enviosol::regraDoConvenio(convenio, caDocCampo(Solicitacao, "CODIGOAMB"));
    if (regra.existe) {
        if (regra.autoriza == QLatin1String("B")) {
            ui::warning(QStringLiteral("Procedimento não autorizado para esse convênio"));
            return;
        }
        if (!regra.observacao.isEmpty()) ui::warning(QStringLiteral("Mensagem Importante\r") + regra.observacao);
    }
    // Only an existing rule with "S" goes on without a question. No rule at all, or a rule with
    // another value such as "N", needs the user's confirmation; "B" has already returned above.
    if (!(regra.existe && regra.autoriza == QLatin1String("S"))) {
        if (!ui::confirm(QStringLiteral("Procedimento não necesiota de autorização.  Deseja enviar solicitação mesmo assim"))) {
            ui::warning(QStringLiteral("Procedimentos não necessitam de enviar E-mail"));
            return;
        }
    }
    const enviosol::Contato contato = enviosol::contatoAutorizacao(convenio);
    if (!contato.existe && opcao != 6) {
        ui::warning(QStringLiteral("Nenhum email ou fax cadastrado para o convênio"));
        return;
    }
    // The supplier's OPME message has no address to go to; a contact with a fax only gets nothing by e-mail.
    if (opcao == 6 || contato.email.isEmpty()) return;
    const int numero = caDocCampo(Solicitacao, "NUMERO").toInt();
    const QString paciente = caDocCampo(Solicitacao, "A_NOME");
    const QString matricula = caDocCampo(Solicitacao, "MATRICULA");
    const report::Document doc = DocumentoDaLinha(opcao);
    if (doc.pages.empty()) return;
    const enviosol::Conta conta = enviosol::contaDaEmpresa();
    // Request 1234 sent as option 2 passes "1234_2" to nomeArquivo, which keeps the different
    // documents of one request apart.
    enviosol::envia(conta, contato.email, enviosol::corpo(paciente, matricula, NomeUsuarioLogado(), conta.empresa, true), doc,
                    enviosol::nomeArquivo(paciente, QStringLiteral("%1_%2").arg(numero).arg(opcao)));
    ui::information(QStringLiteral("Email enviado com sucesso!"));
}
