#pragma once

#include <QColor>
#include <QCursor>
#include <QLabel>

class DocumentOpener;

// A text label that looks and behaves like a link. With a URL a click opens that address or file
// through the document opener; without one a click emits clicked() for the form's own handler.
class LinkLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkLabel(QWidget* parent = nullptr);
    LinkLabel(const QString& text, QWidget* parent = nullptr);

    // Address or file opened on click; empty = emit clicked() instead.
    QString URL;
    // Font colour while the mouse is over the label: red, as for every link of the program, so no
    // form can forget it.
    QColor HoverColor = Qt::red;

    QColor fontColor() const;
    void setFontColor(const QColor& color);

    // The opener a URL goes to (not owned). A label with a URL needs one; without it a click on
    // the URL opens nothing.
    void setOpener(DocumentOpener* opener) { opener_ = opener; }

    // What a click does: open URL (its result is not reported), or emit clicked() when it is empty.
    void Click();

    void LinkMouseEnter();
    void LinkMouseLeave();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void init();

    DocumentOpener* opener_ = nullptr;
    QColor savedColor_;
    bool hadCursor_ = false;
    QCursor savedCursor_;
    bool inside_ = false;
    bool pressed_ = false;
};
