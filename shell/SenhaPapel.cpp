/*
 * Confirms who signs an operation, by code or name and then by password or finger. FormActivate
 * reloads the user list and proposes a user; a typed code, a chosen name and a read finger then go
 * through posiciona, which brings Usuario, the name list and m_selecionado to the same user. The
 * OK handler resolves the code again and checks the password against the row Usuario stands on, so
 * the positioning has to come first. A read finger is remembered in m_digitalDe and ends in that
 * same handler.
 */
#include "shell/SenhaPapel.h"

#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <stdexcept>

#include "core/NBioBSP.h"
#include "data/Programas.h"
#include "core/SenhaHash.h"
#include "shell/Senha.h"
#include "shell/xPrincipal.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "ui_SenhaPapel.h"

TSenhaPapel::TSenhaPapel(QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::SenhaPapel>())
{
    m_ui->setupUi(this);
    w_Codigo = m_ui->w_Codigo;
    DBLookupComboBox1 = m_ui->DBLookupComboBox1;
    Password = m_ui->Password;
    SpeedButton1 = m_ui->SpeedButton1;
    sbDigital = m_ui->sbDigital;
    BitBtn1 = m_ui->BitBtn1;
    BitBtn3 = m_ui->BitBtn3;
    BitBtn2 = m_ui->BitBtn2;

    Usuario = new db::Query(this);
    Usuario->setObjectName(QStringLiteral("Usuario"));
    if (SGBD()) NaPrincipal(*Usuario);
    // A null ATIVO counts as active, so users whose flag is empty can sign too.
    Usuario->setSql(QStringList{QStringLiteral("SELECT A_NOME, SENHA, ATIVO, CODIGO, MEDICO"), QStringLiteral("FROM USUARIOS"),
                                QStringLiteral("WHERE ATIVO ='S' OR (ATIVO IS NULL)"), QStringLiteral("order by a_nome")});

    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { BitBtn1Click(); }));
    // clear() does not emit textEdited, so the finger has to be forgotten here by hand.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        Password->clear();
        m_digitalDe = 0;
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(sbDigital, &QToolButton::clicked, this, ui::guarded([this] { sbDigitalClick(); }));
    connect(SpeedButton1, &QToolButton::pressed, this, [this] { Password->setEchoMode(QLineEdit::Normal); });
    connect(SpeedButton1, &QToolButton::released, this, [this] { Password->setEchoMode(QLineEdit::Password); });
    connect(w_Codigo, &QLineEdit::editingFinished, this, ui::guarded([this] { CodigoExit(); }));
    connect(DBLookupComboBox1, &QComboBox::activated, this,
            [this](int i) { ui::runGuarded([this, i] { NomeEscolhido(i); }); });
    // A finger stands for the user it identified only until something is
    // typed over it.
    connect(Password, &QLineEdit::textEdited, this, [this] { m_digitalDe = 0; });
    // textEdited comes from typing and not from setText, so the name list and the fingerprint
    // reader can write the code without dropping the finger or the selection.
    connect(w_Codigo, &QLineEdit::textEdited, this, [this] {
        m_digitalDe = 0;
        m_selecionado = 0;
    });
}

TSenhaPapel::~TSenhaPapel() = default;

void TSenhaPapel::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ui::runGuarded([this] { FormActivate(); });
}

void TSenhaPapel::FormActivate()
{
    // A window shown a second time and then cancelled must not report the signer of the first
    // time.
    m_confirmado = 0;
    m_digitalDe = 0;
    // The user the status bar of the main window shows.
    QString proposto;
    if (TPrincipal* p = Principal()) {
        proposto = p->w_Usuario->text().trimmed();
        if (proposto.isEmpty()) proposto = p->UsuarioEmUso.trimmed();
    }
    // Closed and reopened at each showing, so that users and passwords changed since the last one
    // are read.
    Usuario->close();
    Usuario->open();
    DBLookupComboBox1->clear();
    for (Usuario->first(); !Usuario->eof(); Usuario->next())
        DBLookupComboBox1->addItem(Usuario->fieldByName(QStringLiteral("A_NOME"))->asString(),
                                   Usuario->fieldByName(QStringLiteral("CODIGO"))->asInteger());
    Usuario->first();
    w_Codigo->setText(proposto);
    // setText does not emit editingFinished, so the lookup is called directly.
    CodigoExit();
    if (proposto.isEmpty())
        w_Codigo->setFocus();
    else
        Password->setFocus();
}

bool TSenhaPapel::posiciona(int codigo)
{
    // Code 0 and a closed dataset are turned away before locate runs. On failure the dataset may
    // still stand on some other user, so callers go by the result or m_selecionado before they
    // read its fields.
    const bool achou = codigo != 0 && Usuario->active() && Usuario->locate(QStringLiteral("CODIGO"), {codigo});
    m_selecionado = achou ? codigo : 0;
    DBLookupComboBox1->setCurrentIndex(achou ? DBLookupComboBox1->findData(codigo) : -1);
    return achou;
}

void TSenhaPapel::CodigoExit()
{
    const QString texto = w_Codigo->text().trimmed();
    if (texto.isEmpty()) {
        posiciona(0);
        return;
    }
    bool numero = false;
    const int codigo = texto.toInt(&numero);
    if (!numero) {
        // The earlier user is dropped before the throw, or he would stay selected behind a text
        // such as 12a.
        posiciona(0);
        throw std::runtime_error(
            (QStringLiteral("'") + texto + QStringLiteral("' não é um valor inteiro válido")).toStdString());
    }
    // With the finger of user 7 read, leaving the field at 7 keeps it and at 8 forgets it. The OK
    // handler runs this method again, so the finger has to survive an unchanged code.
    if (codigo != m_digitalDe) m_digitalDe = 0;
    posiciona(codigo);
}

void TSenhaPapel::NomeEscolhido(int indice)
{
    const int codigo = DBLookupComboBox1->itemData(indice).toInt();
    // The choice is written into the code field because OK goes by that field, not by the list.
    w_Codigo->setText(QString::number(codigo));
    if (codigo != m_digitalDe) m_digitalDe = 0;
    posiciona(codigo);
}

void TSenhaPapel::senhaInvalida(bool comMensagem)
{
    if (comMensagem) ui::error(QStringLiteral("Senha Inválida"));
    Password->clear();
    Password->setFocus();
}

void TSenhaPapel::BitBtn1Click()
{
    // The signer is the user the code field names: his own password (or
    // finger) is the only one that confirms, whatever the list showed before.
    CodigoExit();
    const QString senha = Password->text();
    if (m_selecionado == 0) {
        senhaInvalida(!senha.isEmpty());
        return;
    }
    // The finger stands in only while the box is empty and the same user is selected; a typed
    // password is checked even after a finger was read.
    const bool porDigital = m_digitalDe == m_selecionado && senha.isEmpty();
    // The signature asks what the login asks: no stored password, no signature.
    if (!porDigital) RecusaContaSemSenha(Usuario->fieldByName(QStringLiteral("SENHA"))->asString(), Password);
    if (!porDigital && !confereSenha(senha, Usuario->fieldByName(QStringLiteral("SENHA"))->asString())) {
        senhaInvalida(!senha.isEmpty());
        return;
    }
    if (Usuario->fieldByName(QStringLiteral("ATIVO"))->asString() == QLatin1String("N")) {
        ui::error(QStringLiteral("Usuário Desativado"));
        return;
    }
    // Set once the checks above have passed; the early returns leave the 0 that FormActivate put
    // there.
    m_confirmado = m_selecionado;
    accept();
}

void TSenhaPapel::sbDigitalClick()
{
    if (!m_bsp) {
        try {
            // If the constructor throws, m_bsp stays empty and the next click tries again.
            m_bsp = std::make_unique<TNBioBSP>();
        } catch (const LeitorBiometricoAusente& e) {
            ui::information(QString::fromUtf8(e.what()));
            return;
        }
        m_digitaisPendentes = true;
    }
    TNBioBSP& bsp = *m_bsp;
    if (m_digitaisPendentes) {
        if (bsp.IndexSearch.ErrorCode != ErroBiometrico::Nenhum) ui::information(QStringLiteral("Erro na inicialização"));
        // Only active users may sign: nobody else's finger is looked for.
        CarregaDigitais(bsp, true);
        // Cleared after the load, so a load that throws is repeated at the next click.
        m_digitaisPendentes = false;
    }
    bsp.Device.Open(TNBioBSP::DispositivoAutomatico);
    if (bsp.Device.ErrorCode != ErroBiometrico::Nenhum && bsp.Device.ErrorCode != ErroBiometrico::DispositivoJaAberto) {
        ui::information(QStringLiteral("Erro ao abrir dispositivo biométrico"));
        return;
    }
    bsp.Extraction.Capture(TNBioBSP::CapturaParaIdentificacao);
    if (bsp.Extraction.ErrorCode != ErroBiometrico::Nenhum) {
        // The device is released on a failed capture too, before the message holds up the method.
        bsp.Device.Close(TNBioBSP::DispositivoAutomatico);
        ui::information(QStringLiteral("Erro de execução"));
        return;
    }
    bsp.Device.Close(TNBioBSP::DispositivoAutomatico);
    if (bsp.Device.ErrorCode != ErroBiometrico::Nenhum) {
        ui::information(QStringLiteral("Erro ao fechar dispositivo biométrico"));
        return;
    }
    bsp.IndexSearch.IdentifyUser(bsp.Extraction.TextEncodeFIR(), 6);
    if (bsp.IndexSearch.ErrorCode != ErroBiometrico::Nenhum) {
        ui::information(QStringLiteral("Erro ao identificar usuário"));
        return;
    }
    const int id = bsp.IndexSearch.UserID;
    w_Codigo->setText(QString::number(id));
    if (!posiciona(id)) {
        ui::warning(QStringLiteral("Digital de Usuário não identificada!"));
        return;
    }
    // The finger stands for the password: the user is marked as verified
    // instead of his stored password being put into the box.
    Password->clear();
    // Set after posiciona found the user. BitBtn1Click then sees an empty box and a code equal to
    // this id, and so takes the finger in place of the password.
    m_digitalDe = id;
    BitBtn1->setFocus();
    BitBtn1Click();
}
