/*
 * Fills a map from error code to text once per object, so each ErrorCodeTexts built pays for the
 * whole table; GetText and Contains only look codes up. Codes not set here, such as 1025, 1028 to
 * 1031 and 2014, have no entry: GetText gives the empty text for them and Contains gives false.
 */
#include "core/ErrorCodeTexts.h"

ErrorCodeTexts::ErrorCodeTexts()
{
    texts_[1000] = "Unknown Harness Error";
    texts_[1001] = "Unable to launch script";
    texts_[1002] = "Failed to load scenario file";
    texts_[1003] = "Failed to load logger library";
    texts_[1004] = "Unused";
    texts_[1005] = "Failed to generate score";
    texts_[1006] = "Unknown or missing script";
    texts_[1007] = "Failed to call process idle tasks";
    texts_[1008] = "Error during process idle tasks";
    // 1010, 1011 and 1012 share one text, as do 1008 and 1020, and 1017 and 2016, so the text
    // alone does not tell which of those codes was raised.
    texts_[1009] = "Error in running preflight";
    texts_[1010] = "Error during integrity check";
    texts_[1011] = "Error during integrity check";
    texts_[1012] = "Error during integrity check";
    texts_[1013] = "Failed to save Harness state file";
    texts_[1014] = "Failed to remove Harness state file";
    texts_[1015] = "Screen resolution mismatch";
    texts_[1016] = "Error while obtaining the battery status";
    texts_[1017] = "Error - detected AC power during battery run";
    texts_[1018] = "Error - system went to sleep during battery run";
    texts_[1019] = "Error - Unable to set thread execution state";
    texts_[1020] = "Error during process idle tasks";
    texts_[1021] = "Wireless network adapter not found";
    texts_[1022] = "Wireless network not connected";
    texts_[1023] = "Wireless network adapter has bad gateway";
    // Built with wxString::FromUTF8, so its non-ASCII characters are decoded from UTF-8 bytes and
    // not through the locale's narrow-string conversion.
    texts_[1024] = wxString::FromUTF8("无线网络适配器的网关无效");
    texts_[1026] = "Wireless network cannot ping gateway (%s)";
    texts_[1027] = "unable to locate volume";
    texts_[1032] = "Error in obtaining screen resolution";
    texts_[2000] = "Unknown Controller Error";
    texts_[2001] = "Failed to read sceanrio file";
    texts_[2002] = "Invalid message id";
    texts_[2003] = "Lost connection to the harness";
    texts_[2004] = "Invalid response message";
    texts_[2005] = "Unexpected response message";
    texts_[2006] = "Failed to send message data";
    texts_[2007] = "Failed to save Controller state file";
    texts_[2008] = "Failed to save results file";
    texts_[2009] = "Failed to create project folder";
    texts_[2010] = "Unable to reconnect to Harness";
    texts_[2011] = "Invalid transition on the current state";
    texts_[2012] = "The benchmark run was cancelled by the user";
    texts_[2013] = "Attempting to run in battery mode without a battery";
    texts_[2015] = "Did not complete required iterations.";
    texts_[2016] = "Error - detected AC power during battery run";
    texts_[3000] = "Unknown script error";
    texts_[3001] = "Scenario exceeded timeout";
    texts_[3002] = "Script exited unexpectedly";
}

wxString ErrorCodeTexts::GetText(int code) const
{
    const auto found = texts_.find(code);
    // Uses find rather than operator[], so looking up an unknown code inserts nothing and the
    // method can stay const.
    return found == texts_.end() ? wxString() : found->second;
}

bool ErrorCodeTexts::Contains(int code) const
{
    return texts_.count(code) != 0;
}
