#pragma once
// The requests of orthoses, prostheses and special materials (OPME) sent to
// the insurer: the general request of the requesting physician (`TOPME`,
// table OPME, printed by Tficha_OPME) and the request in the state
// insurer's layout with priced material lines (`TOPMEPLANSERV`, table
// OPMEP, printed by TAutorizacaoMat). Both are ordinary windows made once by
// their opener (the prescription's "OPME", the authorisation windows'
// button) and answer to the opener's rights.
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <functional>
#include <memory>

#include "inpatient/RegistroInternacao.h"

namespace Ui {
class TOPME;
class TOPMEPLANSERV;
}
namespace db {
class Database;
class Transaction;
}
class QComboBox;
class QLineEdit;
class Tficha_OPME;
class TAutorizacaoMat;

namespace opme {

// The professional linked to a user (USUARIOS.MEDICO): name, council
// number and specialty; nothing found for a user without one.
struct Profissional {
    bool achado = false;
    QString nome, cremeb, especialidade;
};
Profissional profissionalDoUsuario(int usuario, db::Database* banco = nullptr, db::Transaction* trans = nullptr);
// The logged user's name (USUARIOS.A_NOME).
QString nomeDoUsuario(int usuario, db::Database* banco = nullptr, db::Transaction* trans = nullptr);

// The request dataset of a window on any attachment: the select of one
// request (WHERE on line 3), its statements, its key drawn at the post, and
// the rules of a new request and of every save. The windows and the tests of
// two stations build theirs with it.
db::DataSet* conjuntoOPME(db::Database* banco, db::Transaction* trans, QObject* dono);
db::DataSet* conjuntoOPMEP(db::Database* banco, db::Transaction* trans, QObject* dono);

// The fixed suggestions of the request's combos.
const QStringList& sugestoesCodigos();
const QStringList& sugestoesProcedimentos();
const QStringList& sugestoesMateriais();

}  // namespace opme

// What both request windows share: the patient field with its lookup (F1,
// double click), "Busca CID", the date clear and the print choice.
class TJanelaOPME : public TJanelaRegistro {
    Q_OBJECT
public:
    ~TJanelaOPME() override;

    // The patient a new request starts with (0: none); kept between requests.
    int CODIGOPAC = 0;
    QString NOMEPAC;

    // The patient list on the patient field: the chosen code goes into it.
    void BuscaPaciente();
    // "Busca CID": the CID-10 lookup; a browsing request is put into edit.
    void SpeedButton12Click();
    // The date clear: a browsing request is put into edit, its date emptied.
    void SpeedButton2Click();

    // What tests replace: the patient picked in the list (0: none) and the
    // code picked in the CID-10 lookup (empty: none).
    std::function<int()> escolhePaciente;
    std::function<QString()> escolheCID;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

protected:
    TJanelaOPME(const QString& tabela, const QString& colunaData, QWidget* parent);
    // Binds the form under `raiz` and starts the window on its newest request.
    void montaOPME(QWidget* raiz, QLineEdit* edpac);
    // The patient's data copied into the request for the code typed or picked.
    virtual void preenchePaciente(const QVariant& codigo) = 0;
    QWidget* campoInicial() const override;
    bool eventFilter(QObject* o, QEvent* e) override;
    QLineEdit* m_edpac = nullptr;

private:
    QString m_colunaData;
};

class TOPME : public TJanelaOPME {
    Q_OBJECT
public:
    explicit TOPME(QWidget* parent = nullptr);
    ~TOPME() override;
    Tficha_OPME* impressao() const { return m_ficha; }

protected:
    void preenchePaciente(const QVariant& codigo) override;
    void imprime() override;

private:
    void ligaCombo(QComboBox* combo, const QString& coluna, const QStringList& sugestoes);
    std::unique_ptr<Ui::TOPME> m_ui;
    Tficha_OPME* m_ficha = nullptr;
};

class TOPMEPLANSERV : public TJanelaOPME {
    Q_OBJECT
public:
    explicit TOPMEPLANSERV(QWidget* parent = nullptr);
    ~TOPMEPLANSERV() override;
    TAutorizacaoMat* impressao() const { return m_ficha; }

    // The authorisation request's button: shows the newest request of that
    // patient, or saves a new one for him with his member number and
    // insurer. Another patient's request is never written over.
    void DoPaciente(int codigoPac, const QString& matricula, const QString& convenio);

protected:
    void preenchePaciente(const QVariant& codigo) override;
    void imprime() override;

private:
    std::unique_ptr<Ui::TOPMEPLANSERV> m_ui;
    TAutorizacaoMat* m_ficha = nullptr;
};
