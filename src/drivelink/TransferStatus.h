#pragma once

#include <QString>

// The progress of a parameter transfer as the "Data Transfer" window shows it, with the user's
// request to abort. The window implements it; tests script it.
class TransferStatus
{
public:
    virtual ~TransferStatus() = default;

    // Shows the window with a step total (kept when not above 0) and clears an earlier abort.
    virtual void StartTransferStatus(int total, const QString& text) = 0;
    virtual void SetBar(int done) = 0;
    virtual void HideTransferStatus() = 0;
    // The user asked to abort; the transfer stops after its current request.
    virtual bool Abort_Requested() const = 0;
};

// The bar's percentage for the steps done: rounded half away from zero, kept within 0..100.
int TransferBarPosition(int done, int total);
