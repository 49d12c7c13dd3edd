// Address aids of the patient form: the municipality and district lists, the
// postal code of a typed city, the local postal-code search, the e-mail link
// and the insurer's eligibility portal.
#include <QtCore/QEvent>
#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtGui/QClipboard>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <functional>

#include "data/CamposRegra.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "patients/Cad_Pacientes.h"
#include "lookups/Pesquisa.h"
#include "patients/PesquisaCEP.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_Cad_Pacientes.h"

namespace {

// Fills an editable combo with a list, keeping the typed text.
void endPreencheLista(QComboBox* combo, const QStringList& itens)
{
    // Clearing and refilling would otherwise emit change signals as if the user had chosen
    // something. clear() also empties the edit text, so the text is saved before it and put back
    // last.
    const QSignalBlocker b(combo);
    const QString texto = combo->currentText();
    combo->clear();
    combo->addItems(itens);
    combo->setEditText(texto);
}

// The national postal service's public postal-code search page.
QString endPaginaCEP() { return QStringLiteral("https://buscacepinter.correios.com.br/app/endereco/index.php"); }

// Opens the address in the workstation's browser or mail program; says so
// when there is none to open it.
void endAbre(const std::function<void(const QString&)>& abre, const QString& endereco, const QUrl& url)
{
    // The hook, when set, takes the place of the desktop call and gets the plain text. The text
    // and the URL are separate arguments because the URL may be a completed form of what the user
    // knows as the address.
    if (abre) abre(endereco);
    else if (!QDesktopServices::openUrl(url))
        ui::warning(QStringLiteral("Não foi encontrado um programa para abrir o endereço:\r") + endereco);
}

}  // namespace

void TCad_Pacientes::ligaEndereco()
{
    // The lists are filled when the field is entered; its text is written
    // back when it is left (ligaCombo).
    w_Cidade->installEventFilter(this);
    w_Bairro->installEventFilter(this);
    connect(m_ui->SpeedButton11, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton11Click(); }); });
    connect(m_ui->SpeedButton10, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton10Click(); }); });
    connect(m_ui->SpeedButton17, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SpeedButton17Click(); }); });
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, [this] {
        ui::runGuarded([this] {
            endAbre(abreEndereco, endPaginaCEP(), QUrl(endPaginaCEP()));
        });
    });
    m_ui->SpeedButton17->setToolTip(QStringLiteral("Verificar a Elegibilidade do Paciente"));
    m_ui->SpeedButton11->setToolTip(QStringLiteral("Pesquisar CEP na Base Local"));
}

// Fills the city combo with the municipalities of the record's state and selects the stored city.
// It does nothing while the record is only being viewed.
void TCad_Pacientes::w_CidadeEnter()
{
    if (!editando() && !inserindo()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT UFCOD, UFSIGLA, MUNNOMEX, DDD"), QStringLiteral("FROM MUNICIPIO2"),
                         QStringLiteral("WHERE UFSIGLA = :UF"), QStringLiteral("ORDER BY MUNNOMEX"), QStringLiteral("ASC")});
    q.setParam(QStringLiteral("UF"), campo("UF")->asString());
    q.open();
    QStringList nomes;
    for (; !q.eof(); q.next()) nomes << q.fieldByName(QStringLiteral("MUNNOMEX"))->asString().trimmed();
    endPreencheLista(w_Cidade, nomes);
    const QString cidade = campo("CIDADE")->asString();
    // When the state has the same name twice, an insertion takes the first entry and an edit the
    // last: in the list A, B, B the city B gives index 1 while inserting and 2 while editing.
    const int i = inserindo() ? nomes.indexOf(cidade) : nomes.lastIndexOf(cidade);
    const QSignalBlocker b(w_Cidade);
    if (i >= 0) w_Cidade->setCurrentIndex(i);
    // Written after setCurrentIndex, which replaces the edit text with the list entry. A city that
    // is not in the list (index -1) thus still shows as stored.
    w_Cidade->setEditText(cidade);
}

// Gives a new patient the general postal code of the typed city. It acts during insertion only,
// and only when the city is filled and the postal code still blank, so a code already typed is not
// replaced.
void TCad_Pacientes::w_CidadeExit()
{
    if (!inserindo()) return;
    const QString cidade = campo("CIDADE")->asString().trimmed();
    if (!campo("CEP")->asString().trimmed().isEmpty() || cidade.isEmpty()) return;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT CEP FROM CADMUN"), QStringLiteral("WHERE MUNNOMEX = :CIDADE")});
    q.setParam(QStringLiteral("CIDADE"), cidade);
    q.open();
    const QString cep = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("CEP"))->asString().trimmed();
    if (cep.isEmpty()) return;
    // The city's general code fills no address: the postal-code rule is
    // left out while it is written.
    db::Field* f = campo("CEP");
    // Both handlers are copied, cleared for the one write and put back on the normal path and on
    // the exception path alike. Without the restore in the catch block, a failed write would leave
    // the postal-code rule switched off for later typing.
    const auto valida = f->onValidate;
    const auto muda = f->onChange;
    f->onValidate = nullptr;
    f->onChange = nullptr;
    try {
        f->setValue(cep);
    } catch (...) {
        f->onValidate = valida;
        f->onChange = muda;
        throw;
    }
    f->onValidate = valida;
    f->onChange = muda;
}

// Lists the distinct districts of the record's city from the postal-code database and drops the
// list down when there is something to choose.
void TCad_Pacientes::w_BairroEnter()
{
    if (!editando() && !inserindo()) return;
    const QString uf = campo("UF")->asString().trimmed();
    // Both sides of the comparison are in capitals: "Campinas" becomes "CAMPINAS" here and is
    // compared with UPPER(LOC_NO).
    const QString cidade = campo("CIDADE")->asString().trimmed().toUpper();
    // The postal-code database is optional: without a connection, or with a blank database name,
    // the field stays a plain text field.
    if (uf.isEmpty() || cidade.isEmpty() || !SGBD()->CEP || SGBD()->CEP->databaseName().trimmed().isEmpty()) return;
    db::Query q(SGBD()->CEP, SGBD()->TransCEP);
    q.setSql(QStringList{QStringLiteral("SELECT DISTINCT UPPER(BAI_NO) AS BAIRRO"), QStringLiteral("FROM CEP"),
                         QStringLiteral("WHERE (UFE_SG = :UF) AND (UPPER(LOC_NO) = :CIDADE) AND BAI_NO IS NOT NULL"),
                         QStringLiteral("ORDER BY 1")});
    q.setParam(QStringLiteral("UF"), uf);
    q.setParam(QStringLiteral("CIDADE"), cidade);
    q.open();
    QStringList bairros;
    for (; !q.eof(); q.next()) bairros << q.fieldByName(QStringLiteral("BAIRRO"))->asString().trimmed();
    endPreencheLista(w_Bairro, bairros);
    // The popup is opened only on a visible combo, since the page may have been changed while the
    // list was read.
    if (!bairros.isEmpty() && w_Bairro->isVisible()) w_Bairro->showPopup();
}

// Replaces single and double quotes by blanks, so D'Oeste becomes D Oeste with the same length.
// The field is written only when it holds a quote, which avoids running its handlers for nothing.
void TCad_Pacientes::w_BairroExit()
{
    if (!editando() && !inserindo()) return;
    const QString bairro = campo("BAIRRO")->asString();
    if (bairro.contains(QLatin1Char('\'')) || bairro.contains(QLatin1Char('"')))
        regra::poe(paciente(), "BAIRRO", QString(bairro).replace(QLatin1Char('\''), QLatin1Char(' ')).replace(QLatin1Char('"'), QLatin1Char(' ')));
}

// Takes a postal code from the local search and writes it to the patient. For one kind of insurer
// it first makes sure that the code has a row in CEPSUS.
void TCad_Pacientes::SpeedButton11Click()
{
    if (!editando() && !inserindo()) return;
    QString cep, cidade, uf;
    if (pesquisaCEP) {
        // The hook answers in one text, code|city|state. value() gives an empty string for a part
        // that is absent, so "12345678" alone leaves city and state blank.
        const QStringList r = pesquisaCEP().split(QLatin1Char('|'));
        cep = r.value(0);
        cidade = r.value(1);
        uf = r.value(2);
    } else {
        TPesquisaCEP pesquisa(this);
        if (pesquisa.exec() != QDialog::Accepted) return;
        cep = pesquisa.qPesquisaCEP();
        cidade = pesquisa.qPesquisaCidade();
        uf = pesquisa.qPesquisaUF();
    }
    cep = cep.trimmed();
    if (cep.isEmpty()) return;
    // The insurer is positioned before convenioFlag is read, the same order as in
    // SpeedButton17Click.
    posicionaConvenio();
    db::DataSet* sus = DadosPacientes()->CEPSUS;
    if (convenioFlag("FROMCONVENIO") == QLatin1String("10") && sus) {
        sus->close();
        sus->setParam(QStringLiteral("CEP"), cep);
        sus->open();
        if (sus->isEmpty()) {
            db::Query m(SGBD()->Fatura, SGBD()->TransFatura);
            m.setSql(QStringList{QStringLiteral("SELECT M.MUNCOD, M.MUNNOMEX, U.UFSIGLA"), QStringLiteral("FROM CADMUN M"),
                                 QStringLiteral("INNER JOIN CADUF U ON (U.UFCOD=M.UFCOD)"),
                                 QStringLiteral("WHERE M.MUNNOMEX = :CIDADE AND U.UFSIGLA = :UF")});
            m.setParam(QStringLiteral("CIDADE"), cidade);
            m.setParam(QStringLiteral("UF"), uf);
            m.open();
            // The municipality is matched by name and state together. When it is not found no
            // CEPSUS row is added, and the patient still receives the code.
            if (!m.isEmpty()) {
                sus->append();
                regra::poe(sus, "CEP_CODIGO", cep);
                regra::poe(sus, "CEP_MUNICIPIO", m.fieldByName(QStringLiteral("MUNCOD"))->asString());
                regra::poe(sus, "CEP_UF", uf);
                sus->post();
                SGBD()->TransCEP->commitRetaining();
            }
        }
    }
    // Written last, so a CEPSUS row added above is already committed when the handlers of the CEP
    // field run.
    regra::poe(paciente(), "CEP", cep);
}

void TCad_Pacientes::SpeedButton10Click()
{
    // A closed or empty patient list gives a blank address, which the next line treats like a
    // patient without e-mail.
    const QString email = paciente()->active() && !paciente()->isEmpty() ? campo("EMAIL")->asString().trimmed() : QString();
    if (email.isEmpty()) return;
    const QString link = QStringLiteral("mailto:") + email;
    endAbre(abreEndereco, link, QUrl(link));
}

void TCad_Pacientes::SpeedButton17Click()
{
    if (!paciente()->active() || paciente()->isEmpty()) return;
    posicionaConvenio();
    const QString portal = convenioFlag("HTML1");
    if (portal.isEmpty()) return;
    w_Matricula->setFocus();
    // The registration number goes to the clipboard so that it can be pasted into the portal
    // opened next.
    QGuiApplication::clipboard()->setText(w_Matricula->text());
    // fromUserInput accepts an address registered without its scheme and completes it.
    endAbre(abreEndereco, portal, QUrl::fromUserInput(portal));
}

void TCad_Pacientes::w_CEPF1()
{
    if (!editando() && !inserindo()) return;
    TPesquisa pesquisa(this);
    pesquisa.Load(3);
    if (pesquisa.exec() != QDialog::Accepted || pesquisa.Codigo() <= 0) return;
    // The lookup gives the code as a number, which drops leading zeros. Padding to eight digits
    // restores them: 1234567 becomes "01234567".
    regra::poe(paciente(), "CEP", QStringLiteral("%1").arg(pesquisa.Codigo(), 8, 10, QLatin1Char('0')));
}
