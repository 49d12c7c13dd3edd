#pragma once
// "Auditoria na Marcação de Consulta/Exames": the recorded movements of one
// appointment (MARCACAO_AUDITORIA, written by the database), each with the
// user who made it, and below them the description of every change.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVector>
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TAuditMarcacao;
}
namespace db {
class Database;
class Transaction;
}  // namespace db

namespace auditmarc {

struct Movimento {
    int numero = 0;
    QDate data;
    QTime hora;
    QString usuario;      // USUARIOS.A_NOME of the movement's user
    QDateTime momento;    // DATAUSER2
    QString paciente;
    int convenio = 0;
    QString medico;       // the professional's name
    int status = -1;
    QString oQueFez;      // "ALTEROU", "INCLUIU", "DELETOU" or empty
    QString mudou;        // the change's description
};

// The history of appointment `numero`, in the order of the movements.
QVector<Movimento> historico(db::Database* bd, db::Transaction* tr, int numero);

}  // namespace auditmarc

class TAuditMarcacao : public QDialog {
    Q_OBJECT
public:
    explicit TAuditMarcacao(QWidget* owner);
    ~TAuditMarcacao() override;
    // Loads the history of the appointment under the book's cursor.
    void FormActivate();
    // Either navy panel: the user the database session names.
    void Panel1Click();
    QVector<auditmarc::Movimento> LogMarcacao;
    std::unique_ptr<Ui::TAuditMarcacao> form;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};
